#include "people/model/TPhotoDirectoryReport.h"

#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "people/model/TPhotoFit.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>

TPhotoDirectoryReport::TPhotoDirectoryReport(const TReportSetup& setup, bool useMetric, TDatabase& db,
                                             TTable& people)
    : TTSReport(setup, useMetric), m_db(db), m_people(people) {
    Title2 = QCoreApplication::translate("TPhotoDirectoryReport", "Household Directory");
}

QString TPhotoDirectoryReport::HouseholdQuery(const QVector<qint64>& statusIds, QVariantList* params) {
    // The statuses travel as bound values; the statement only gets one marker per status.
    QString condition;
    if (!statusIds.isEmpty()) {
        QStringList tests;
        for (const qint64 id : statusIds) {
            tests << QStringLiteral("P.STATUSID=?");
            if (params)
                *params << id;
        }
        condition = QStringLiteral("left join QVPeople P on (P.FAMILYID=H.FAMILYID) where ") +
                    tests.join(QStringLiteral(" or ")) + QLatin1Char(' ');
    }
    return QStringLiteral(
               "select distinct H.FAMILYID,H.FULLNAME,H.LASTNAME,H.FIRSTNAME,H.ADDRESS1,H.ADDRESS2,"
               "H.CITY,H.STATE,H.ZIP,H.HOMEPHONE,H.PHOTO from QVHouse H ") +
           condition + QStringLiteral("group by H.FAMILYID order by H.FULLNAME");
}

void TPhotoDirectoryReport::ReportSystemBeforePrint(ReportCanvas& c) {
    SetupMargins(c);
    const QDate today = Today.isValid() ? Today : QDate::currentDate();
    m_rows.clear();
    m_bitmaps.clear();
    QVector<qint64> families;
    {
        QVariantList params;
        const QString sql = HouseholdQuery(StatusIds, &params);
        auto q = m_db.OpenQuery(sql, params);
        while (q->next()) {
            THousehold h;
            families << q->value(0).toLongLong();
            h.LastName = q->value(2).toString();
            h.Entry = THouseholdEntry{h.LastName,
                                      q->value(4).toString(),
                                      q->value(5).toString(),
                                      q->value(6).toString(),
                                      q->value(7).toString(),
                                      q->value(8).toString(),
                                      q->value(9).toString()};
            h.Photo = q->value(10).toString();
            m_rows << h;
        }
    }
    // Every member counts, whatever their status: the status only chooses the households.
    m_people.DisableControls();
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].Info = ComposeFamilyInfo(m_people, families[i], m_rows[i].LastName, today);
    m_people.CancelRange();
    m_people.EnableControls();
    m_row = 0;
    // Photo pages only when some household gets a cell: no page is left empty.
    m_photoMode = cellsFrom(0);
}

void TPhotoDirectoryReport::ReportSystemAfterPrint(ReportCanvas&) {
    m_bitmaps.clear();
    m_rows.clear();
}

bool TPhotoDirectoryReport::cellsFrom(int row) const {
    for (; row < m_rows.size(); ++row)
        if (hasCell(row))
            return true;
    return false;
}

bool TPhotoDirectoryReport::entriesFrom(int row) const {
    for (; row < m_rows.size(); ++row)
        if (listed(row))
            return true;
    return false;
}

bool TPhotoDirectoryReport::ReportSystemPrintPage(ReportCanvas& c) {
    c.ApplyFont(Setup().Item);
    if (!m_photoMode)
        return listPage(c);
    if (photoPage(c))
        return true;
    // The photos are done: the list of all households follows on the next page.
    m_photoMode = false;
    m_row = 0;
    return entriesFrom(0);
}

bool TPhotoDirectoryReport::photoPage(ReportCanvas& c) {
    c.SetFont(QStringLiteral("Arial"), PhotoFontPoints);
    const double w = (c.PageWidth() - c.MarginLeft() - c.MarginRight()) / CellColumns;
    const double h = (c.PageHeight() - c.MarginTop() - c.MarginBottom()) / CellRows;
    int column = 0, row = 0;
    for (; m_row < m_rows.size() && !c.Aborted(); ++m_row) {
        if (!hasCell(m_row))
            continue;
        drawCell(c, m_rows[m_row], c.MarginLeft() + w * column, c.MarginTop() + h * row, w, h);
        if (column < CellColumns - 1) {
            ++column;
        } else if (row < CellRows - 1) {
            column = 0;
            ++row;
        } else {
            ++m_row;
            // Another photo page only when a household with a photo is left for it.
            return cellsFrom(m_row);
        }
    }
    return false;
}

void TPhotoDirectoryReport::drawCell(ReportCanvas& c, const THousehold& household, double x, double y,
                                     double w, double h) {
    const double lineHeight = c.LineHeight();
    const double pw = w - 2 * CellPadding;
    const double ph = h - 2 * CellPadding - 2 * lineHeight;
    c.Rectangle(x, y, x + w, y + h, 0, true);
    if (pw > 0 && ph > 0) {
        const double left = x + CellPadding, top = y + CellPadding;
        c.Picture(left, top, left + pw, top + ph,
                  bitmapFor(household.Photo, ReportCanvas::ImagePixels(pw, ph)));
    }
    printFitted(c, household.Info.Adults + QLatin1Char(' ') + household.LastName, x + w / 2,
                y + h - 0.05 - 2 * lineHeight, w, true, false);
    printFitted(c, household.Info.Children, x + w / 2, y + h - 0.05, w, false, true);
    c.SetFont(QStringLiteral("Arial"), PhotoFontPoints);
}

void TPhotoDirectoryReport::printFitted(ReportCanvas& c, const QString& text, double x, double y,
                                        double width, bool bold, bool bottomAligned) {
    double size = PhotoFontPoints;
    c.SetFont(QStringLiteral("Arial"), size);
    c.SetBold(bold);
    while (c.TextWidth(text) > width && size - 0.5 >= MinFontPoints) {
        size -= 0.5;
        c.SetFont(QStringLiteral("Arial"), size);
        c.SetBold(bold);
    }
    // The children's line ends where the cell's text ends, whatever its size.
    c.GotoXY(x, bottomAligned ? y - c.LineHeight() : y);
    c.PrintCenter(text, x);
}

QImage TPhotoDirectoryReport::bitmapFor(const QString& photo, const QSize& pixels) {
    auto it = m_bitmaps.constFind(photo);
    if (it != m_bitmaps.constEnd() && it->size() == pixels)
        return *it;
    // The photo is read no larger than its place needs and fitted into a white bitmap of the
    // printed size; a file that is missing or unreadable gets the placeholder.
    const QImage bitmap = TPhotoFit::FitIntoBitmap(TPhotoFit::LoadPicture(photo, pixels), pixels);
    m_bitmaps.insert(photo, bitmap);
    return bitmap;
}

bool TPhotoDirectoryReport::listPage(ReportCanvas& c) {
    bool printed = false;
    for (; m_row < m_rows.size() && !c.Aborted(); ++m_row) {
        if (!listed(m_row))
            continue;
        const THousehold& h = m_rows[m_row];
        // An entry is kept whole on a page (one that cannot fit even on an empty page is
        // printed all the same, so that the list always comes to an end).
        if (printed && c.LinesLeft() < h.Entry.Lines(c, h.Info))
            return true;
        h.Entry.Print(c, h.Info);
        printed = true;
    }
    return false;
}

void TPhotoDirectoryReport::ReportSystemPrintFooter(ReportCanvas& c) {
    c.SetMarginBottom(c.MarginBottom() - FooterBand);
    c.GotoFooter();
    c.ApplyFont(Setup().Footer);
    c.PrintCenter(QCoreApplication::translate("TPhotoDirectoryReport", "Page %1").arg(c.CurrentPage()),
                  c.SectionMiddle());
    c.SetMarginBottom(c.MarginBottom() + FooterBand);
}
