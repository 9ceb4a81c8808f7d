#pragma once
// The data type given to a slot whose DataType is empty when a project file is read or
// written: "Number" when its value reads as a decimal number in the user's locale,
// otherwise "String".
#include <QLocale>
#include <QString>
#include <optional>

class TSlot;

class SlotDataTypeFill {
public:
    // The locale is QLocale() (the user's, or what QLocale::setDefault chose), taken
    // when first needed.
    void Apply(TSlot& slot);
    QString Guess(const QString& value);

private:
    std::optional<QLocale> locale_;
};
