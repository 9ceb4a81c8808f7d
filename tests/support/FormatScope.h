#pragma once
// Puts a format into the program's format table for one test and restores the table after:
// a format of the same key is put back as it was, a new key is removed.
#include "exchange/Formats.h"

#include <optional>

class FormatScope {
public:
    explicit FormatScope(TFormat format)
        : key_(format.Key)
    {
        if (const TFormat* old = Formats::Find(key_))
            saved_ = *old;
        Formats::Register(std::move(format));
    }
    ~FormatScope()
    {
        if (saved_)
            Formats::Register(*saved_);
        else
            Formats::Unregister(key_);
    }
    FormatScope(const FormatScope&) = delete;
    FormatScope& operator=(const FormatScope&) = delete;

private:
    QString key_;
    std::optional<TFormat> saved_;
};

// A format that writes a fixed program text, counting how often it was asked.
inline TFormat FakeProgramFormat(const QString& key, const QString& program, int* calls = nullptr)
{
    TFormat f;
    f.Key = key;
    f.Caption = QStringLiteral("Fake ") + key;
    f.Extension = QStringLiteral("fake");
    f.Filter = QStringLiteral("Fake files (*.fake)");
    f.Direction = TFormatDirection::Export;
    f.Text = [program, calls](const TKnowledgeBase&, QString& text) {
        if (calls)
            ++*calls;
        text = program;
        return TFormatResult::Success();
    };
    return f;
}
