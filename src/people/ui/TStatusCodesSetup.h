#pragma once

#include "shared/ui/TTSBaseEntry2.h"

class TDBCheckBox;
class TDBEdit;
class TdmCodes;

// The Status Codes Setup window: one status code at a time, its description and whether
// people with it count as visitors.
class TStatusCodesSetup : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TStatusCodesSetup(TQVGlobals& globals, TUserMessages& messages, const TdmCodes& codes,
                      QWidget* parent = nullptr);

    QString GetIndexCaption(const QString& indexName) override;

private:
    TDBEdit* edDescription = nullptr;
    TDBCheckBox* cbVisitor = nullptr;
};
