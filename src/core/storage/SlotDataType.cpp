#include "storage/SlotDataType.h"

#include "model/Slot.h"

#include <cmath>

QString SlotDataTypeFill::Guess(const QString& value)
{
    static const QString number = QStringLiteral("Number");
    static const QString string = QStringLiteral("String");
    const QString t = value.trimmed();
    if (t.isEmpty())
        return string;
    if (!locale_) {
        locale_.emplace();
        // "1,234" is not a number where the comma is a group separator: only the decimal
        // separator of the locale makes a number.
        locale_->setNumberOptions(locale_->numberOptions() | QLocale::RejectGroupSeparator);
    }
    bool ok = false;
    const double d = locale_->toDouble(t, &ok);
    return ok && std::isfinite(d) ? number : string;
}

void SlotDataTypeFill::Apply(TSlot& slot)
{
    if (slot.DataType.isEmpty())
        slot.DataType = Guess(slot.Value);
}
