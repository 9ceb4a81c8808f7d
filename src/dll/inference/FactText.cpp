#include "FactText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

// CLIPS's headers define short macros; they come last.
extern "C" {
#include <clips/clips.h>
#include <clips/agenda.h>
#include <clips/factmngr.h>
#include <clips/match.h>
#include <clips/multifld.h>
#include <clips/prntutil.h>
#include <clips/tmpltdef.h>
}

namespace {

// As "%lld" writes it.
void appendNumber(std::string& out, long long n)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, n).ptr;
    out.append(text, size_t(end - text));
}

// As PrintAtom writes one value; false for a kind of value it is not written here.
bool appendAtom(void* env, std::string& out, unsigned short type, void* value)
{
    switch (type) {
    case SYMBOL:
        out += ValueToString(value);
        return true;
    case STRING: {
        const char* text = ValueToString(value);
        // Where escapes are kept, a quote or a backslash in the text is written escaped:
        // that form is left to CLIPS.
        if (PrintUtilityData(env)->PreserveEscapedCharacters && std::strpbrk(text, "\"\\"))
            return false;
        out += '"';
        out += text;
        out += '"';
        return true;
    }
    case INTEGER:
        appendNumber(out, ValueToLong(value));
        return true;
    case FLOAT: {
        // FloatToString: fifteen significant digits, and ".0" where that shows neither a
        // point nor an exponent.
        char text[64];
        const int size = std::snprintf(text, sizeof text, "%.15g", ValueToDouble(value));
        if (size <= 0 || size_t(size) >= sizeof text)
            return false;
        out.append(text, size_t(size));
        if (!std::strpbrk(text, ".e"))
            out += ".0";
        return true;
    }
    case INSTANCE_NAME:
        out += '[';
        out += ValueToString(value);
        out += ']';
        return true;
    default:
        return false;
    }
}

// As PrintMultifield writes the fields of a multifield, without parentheses.
bool appendFields(void* env, std::string& out, const struct multifield* fields)
{
    for (long i = 0; i < fields->multifieldLength; ++i) {
        if (i > 0)
            out += ' ';
        if (!appendAtom(env, out, fields->theFields[i].type, fields->theFields[i].value))
            return false;
    }
    return true;
}

// PrintFact without separate lines or left-out defaults.
bool appendFact(void* env, const struct fact* f, std::string& out)
{
    const struct deftemplate* t = f->whichDeftemplate;
    out += '(';
    out += ValueToString(t->header.name);
    if (t->implied) {
        const auto* fields = static_cast<const struct multifield*>(f->theProposition.theFields[0].value);
        if (fields->multifieldLength != 0) {
            out += ' ';
            if (!appendFields(env, out, fields))
                return false;
        }
        out += ')';
        return true;
    }
    const struct field* values = f->theProposition.theFields;
    int i = 0;
    for (const struct templateSlot* slot = t->slotList; slot; slot = slot->next, ++i) {
        out += ' ';
        out += '(';
        out += ValueToString(slot->slotName);
        if (!slot->multislot) {
            out += ' ';
            if (!appendAtom(env, out, values[i].type, values[i].value))
                return false;
        } else {
            const auto* fields = static_cast<const struct multifield*>(values[i].value);
            if (fields->multifieldLength > 0) {
                out += ' ';
                if (!appendFields(env, out, fields))
                    return false;
            }
        }
        out += ')';
    }
    out += ')';
    return true;
}

size_t digits(long long n)
{
    size_t count = n < 0 ? 2 : 1;
    for (unsigned long long v = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
         v >= 10; v /= 10)
        ++count;
    return count;
}

} // namespace

namespace FactText {

bool AppendFact(void* env, void* fact, std::string& out, size_t bufferSize)
{
    const auto* f = static_cast<const struct fact*>(fact);
    const size_t start = out.size();
    if (!appendFact(env, f, out)) {
        out.resize(start);
        return false;
    }
    // The identifier CLIPS writes first: "f-%-5lld ".
    const size_t identifier = 2 + std::max<size_t>(digits(f->factIndex), 5) + 1;
    if (identifier + (out.size() - start) + 1 >= bufferSize) {
        out.resize(start);
        return false;
    }
    return true;
}

bool AppendBasis(void*, void* activation, std::string& out, size_t bufferSize)
{
    const struct partialMatch* basis = static_cast<const struct activation*>(activation)->basis;
    if (!basis)
        return false;
    const size_t start = out.size();
    for (unsigned short i = 0; i < basis->bcount; ++i) {
        if (i > 0)
            out += ',';
        const struct alphaMatch* match = get_nth_pm_match(basis, i);
        const struct patternEntity* item = match ? match->matchingItem : nullptr;
        if (!item) {
            out += '*';
            continue;
        }
        if (item->theInfo->base.shortPrintFunction != PrintFactIdentifier) {
            out.resize(start);
            return false;
        }
        out += "f-";
        appendNumber(out, reinterpret_cast<const struct fact*>(item)->factIndex);
    }
    if (out.size() - start + 1 >= bufferSize) {
        out.resize(start);
        return false;
    }
    return true;
}

} // namespace FactText
