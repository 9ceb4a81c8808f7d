#pragma once
// XML written straight out as text, for writers of large documents: the bytes pugixml's raw
// save (UTF-8, no indentation) gives for the tree the same calls would build, without
// building the tree. Names are written as they are; attribute values are escaped as that save
// escapes them; texts are first cleaned as XmlText::Clean cleans them.
#include <QByteArray>
#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

class TXmlStream {
public:
    TXmlStream();
    // <?xml version="1.0" encoding="UTF-8"?>
    void Declaration();
    // Opens an element inside the one open now. A name ends at a NUL, as a C string does.
    void Start(std::string_view name);
    void Start(QStringView name);
    // An attribute of the element just opened: before and value (UTF-8) one after the other.
    void Attribute(std::string_view name, std::string_view value);
    void Attribute(std::string_view name, std::string_view before, QStringView value);
    // The text of the open element. An empty text still gives the element an end tag:
    // "<a></a>", where an element without content is "<a/>".
    void Text(QStringView text);
    // Closes the element opened last.
    void End();
    // The document so far; the stream is empty afterwards.
    QByteArray Take();

private:
    char* room(qsizetype bytes);
    void closeStartTag();
    void putName(QStringView name);

    QByteArray out_;
    qsizetype used_ = 0;
    std::string names_;          // the names of the open elements, one after the other
    std::vector<size_t> starts_; // where each begins in names_
    std::string name_;           // a name being converted
    bool startTagOpen_ = false;
};
