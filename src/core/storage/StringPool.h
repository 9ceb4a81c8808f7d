#pragma once
// Short texts that repeat through a document (slot names, data types, values, operators)
// are converted once and then shared: a loaded base keeps one copy of each, which saves
// both time and memory. The pool is bounded; past the bound texts are simply converted.
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class StringPool {
public:
    QString Get(const char* utf8, size_t n)
    {
        if (n == 0)
            return {};
        if (n > kMaxLength)
            return QString::fromUtf8(utf8, static_cast<qsizetype>(n));
        const std::string_view key(utf8, n);
        if (auto it = map_.find(key); it != map_.end())
            return it->second;
        QString s = QString::fromUtf8(utf8, static_cast<qsizetype>(n));
        if (map_.size() < kMaxEntries)
            map_.emplace(std::string(key), s);
        return s;
    }

private:
    static constexpr size_t kMaxLength = 48;
    static constexpr size_t kMaxEntries = 1 << 16;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> map_;
};
