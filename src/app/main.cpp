/*
 * Creates the QApplication first, because TStartUp's windows need it.
 */
#include "app/TStartUp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TStartUp startUp;
    return startUp.Run();
}
