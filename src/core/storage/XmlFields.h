#pragma once
// The first child element of each of a fixed list of names, found in one pass over the
// children. Files written by the program keep the list's order, so the first comparison
// for each child normally hits; any other order works too.
#include <pugixml.hpp>

#include <array>
#include <cstring>

template <size_t N>
class XmlFields {
public:
    XmlFields(pugi::xml_node parent, const std::array<const char*, N>& names)
    {
        size_t next = 0;
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            const char* name = c.name(); // empty for text: only elements have names here
            if (!*name)
                continue;
            size_t k = N;
            if (next < N && same(name, names[next])) {
                k = next;
            } else {
                for (size_t j = 0; j < N; ++j)
                    if (same(name, names[j])) {
                        k = j;
                        break;
                    }
            }
            if (k == N)
                continue;
            if (!nodes_[k])
                nodes_[k] = c;
            next = k + 1;
        }
    }

    pugi::xml_node operator[](size_t i) const { return nodes_[i]; }

private:
    // Element names are short: an inline loop beats a library call.
    static bool same(const char* a, const char* b)
    {
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        return *a == *b;
    }

    std::array<pugi::xml_node, N> nodes_{};
};
