/*
 * Streams a .docx package to disk as it is built. Open creates the file through a QSaveFile,
 * writes the four fixed parts whole, then opens word/document.xml as a deflated part that stays
 * open until Commit. Paragraph and the table calls append WordprocessingML to a byte buffer in
 * TState, which flush hands to that part each time it reaches 64 KiB. The first failure is kept
 * and turns later writes into no-ops. Commit appends the section properties, closes the part and
 * then the zip, and commits the save file only when nothing failed; otherwise the unfinished file
 * is cancelled, as the destructor also does.
 */
#include "exchange/report/DocxWriter.h"

#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <zlib.h>

#include <string>

namespace {

// The parts besides the document: a package that Word and LibreOffice both open, with the
// built-in grid table style (Word shows it under its localised name).
const char* const kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(</Types>)";

// Names word/document.xml as the package's main document; the content types above give that part
// its type.
const char* const kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

// Links the document to styles.xml, so the TableGrid style named by each table resolves.
const char* const kDocumentRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// Defaults are Times New Roman at 24 half points with no space after paragraphs; TableGrid adds
// single borders of size 4, in eighths of a point, around and inside every cell.
const char* const kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman"/>)"
    R"(<w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="en-US"/></w:rPr></w:rPrDefault>)"
    R"(<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)"
    R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:uiPriority w:val="99"/>)"
    R"(<w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/>)"
    R"(<w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>)"
    R"(<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/><w:uiPriority w:val="59"/>)"
    R"(<w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(</w:tblBorders></w:tblPr></w:style>)"
    R"(</w:styles>)";

// Opened into the buffer by Open; kDocumentTail, written by Commit, closes the body.
const char* const kDocumentHead =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";

// A4 with 2 cm margins; the tables span the text width.
const char* const kDocumentTail =
    R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134")"
    R"( w:header="709" w:footer="709" w:gutter="0"/></w:sectPr></w:body></w:document>)";
// Text width in twips: 11906 - 2 * 1134 = 9638, split evenly over the grid columns of each table.
constexpr int kTextWidth = 11906 - 2 * 1134;

// 65536 bytes: the buffer is handed to the zip part once it reaches this size, so the part gets
// few large writes instead of many small ones.
constexpr int kChunk = 1 << 16;
// Text is 12 points unless said otherwise (sizes are given in half points): the default of
// the styles part, and the size of table cells.
const QByteArray kDefaultSize = QByteArrayLiteral("24");
// Equal to kDefaultSize, so run() writes no size markup inside cells.
const QByteArray kCellSize = kDefaultSize;

} // namespace

// The whole writer state lives here, which keeps the zip library out of the header.
struct TDocxWriter::TState {
    // Declared in this order so that each object is built after, and destroyed before, the object
    // it writes into: part into zip, zip into file.
    QSaveFile file;
    QuaZip zip;
    QuaZipFile part;
    // A plain byte string: the report is written in millions of small pieces, and
    // appending them must cost no more than copying their bytes.
    std::string buffer;
    // Columns of the open table, at least 1 once BeginTable has run; Cell and EndRow compare
    // rowCells with it.
    int columns = 0;
    int rowCells = 0; // cells written in the open row
    // Set by the first failure only; write, flush and runs then do nothing.
    bool failed = false;
    QString failure;

    explicit TState(const QString& name)
        : file(name), zip(&file), part(&zip)
    {
    }

    // Writes one fixed part in full through its own zip entry; Open calls it for each part before
    // the document part is opened.
    bool addPart(const char* name, const QByteArray& content)
    {
        QuaZipFile f(&zip);
        // A failed open or a short write records the part's name as the reason.
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name))) ||
            f.write(content) != content.size()) {
            fail(QStringLiteral("the part %1 could not be written").arg(QLatin1String(name)));
            return false;
        }
        // The entry is closed before the zip error is read, so errors from finishing the
        // compressed entry are seen too.
        f.close();
        // A zip error after closing also records the reason and yields false.
        return f.getZipError() == 0 || (fail(QStringLiteral("the part %1 could not be written").arg(QLatin1String(name))), false);
    }
    // Only the first reason is kept, so errors that follow from it cannot hide the cause.
    void fail(const QString& why)
    {
        if (!failed) {
            failed = true;
            failure = why;
        }
    }
};

TDocxWriter::TDocxWriter() = default;
// Part and zip are closed before the save file is cancelled, so the temporary file is discarded
// whether or not it was finished; after a successful Commit both are already closed.
TDocxWriter::~TDocxWriter()
{
    if (d_ && d_->part.isOpen())
        d_->part.close();
    if (d_ && d_->zip.isOpen())
        d_->zip.close();
    if (d_)
        d_->file.cancelWriting();
}

bool TDocxWriter::Open(const QString& file, QString& failure)
{
    // Each Open starts from a fresh state, with no buffer, table or failure left from before.
    d_ = std::make_unique<TState>(file);
    if (!d_->file.open(QIODevice::WriteOnly)) {
        failure = QStringLiteral("%1 cannot be written: %2").arg(file, d_->file.errorString());
        return false;
    }
    // The zip must leave the file open: only a committed QSaveFile puts it in place.
    d_->zip.setAutoClose(false);
    // mdCreate starts a new, empty archive in the save file.
    if (!d_->zip.open(QuaZip::mdCreate)) {
        failure = QStringLiteral("%1 cannot be written as a package").arg(file);
        return false;
    }
    // The && chain stops at the first part that fails; addPart has already recorded why.
    const bool parts = d_->addPart("[Content_Types].xml", kContentTypes) && d_->addPart("_rels/.rels", kRootRels) &&
                       d_->addPart("word/_rels/document.xml.rels", kDocumentRels) &&
                       d_->addPart("word/styles.xml", kStyles);
    // Fast compression: the report of a large base is mostly repeated markup, which even
    // the lightest level shrinks well, and it must not cost more than writing the base.
    if (!parts || !d_->part.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("word/document.xml")), nullptr, 0,
                                 Z_DEFLATED, 1)) {
        // The reason addPart recorded when a fixed part failed; otherwise opening the document
        // part failed.
        failure = d_->failed ? d_->failure : QStringLiteral("%1 cannot be written as a package").arg(file);
        return false;
    }
    // Headroom beyond the chunk lets the piece that crosses the limit land without a reallocation
    // in most cases.
    d_->buffer.reserve(kChunk + 4096);
    // Nothing of the document reaches the zip until the first flush.
    d_->buffer.append(kDocumentHead);
    return true;
}

// Appends a fixed piece of markup; before Open or after a failure it is dropped.
void TDocxWriter::write(const char* xml)
{
    if (!d_ || d_->failed)
        return;
    d_->buffer.append(xml);
    if (d_->buffer.size() >= kChunk)
        flush();
}

// Hands the whole buffer to the document part and empties it, even after a short write, so the
// buffer cannot grow while later writes are ignored.
void TDocxWriter::flush()
{
    if (d_->buffer.empty() || d_->failed)
        return;
    const auto size = static_cast<qint64>(d_->buffer.size());
    if (d_->part.write(d_->buffer.data(), size) != size)
        d_->fail(QStringLiteral("the document could not be written"));
    d_->buffer.clear();
}

// Appends text as escaped UTF-8 character data, a line break of any kind (CR LF, CR, LF)
// closing the text and breaking the line once; characters XML cannot hold are dropped.
void TDocxWriter::text(const QString& value)
{
    std::string& out = d_->buffer;
    const qsizetype n = value.size();
    if (n == 0)
        return;
    // Most values are plain printable ASCII: copied in one go. Blanks need the preserve
    // mark to survive; most values have none to keep.
    const auto* u = reinterpret_cast<const char16_t*>(value.constData());
    bool blanks = false;
    qsizetype plain = 0;
    for (; plain < n; ++plain) {
        const char16_t c = u[plain];
        if (c >= 0x7F || c < 0x20 || c == u'&' || c == u'<' || c == u'>' || c == u'"')
            break;
        blanks = blanks || c == u' ';
    }
    if (plain == n) {
        out.append(blanks ? "<w:t xml:space=\"preserve\">" : "<w:t>");
        const size_t at = out.size();
        // Every UTF-16 unit here is below 0x7F, so each becomes exactly one byte.
        out.resize(at + static_cast<size_t>(n));
        char* p = out.data() + at;
        for (qsizetype i = 0; i < n; ++i)
            p[i] = static_cast<char>(u[i]);
        out.append("</w:t>");
        return;
    }
    // The preserve mark must be decided before the first text element opens, so the rest of the
    // value is searched for spaces and tabs in advance.
    blanks = blanks || value.indexOf(QLatin1Char(' '), plain) >= 0 || value.indexOf(QLatin1Char('\t'), plain) >= 0;
    // Text elements open lazily, so a value made only of line breaks writes breaks and no empty
    // text.
    bool open = false;
    const auto openText = [&] {
        if (!open)
            out.append(blanks ? "<w:t xml:space=\"preserve\">" : "<w:t>");
        open = true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = value.at(i).unicode();
        if (c == u'\r' || c == u'\n') {
            // CR LF counts as one break: "a\r\nb" gives <w:t>a</w:t><w:br/><w:t>b</w:t>.
            if (c == u'\r' && i + 1 < n && value.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (open)
                out.append("</w:t>");
            open = false;
            out.append("<w:br/>");
            continue;
        }
        if (c < 0x80) {
            // Control characters other than tab cannot appear in XML 1.0 and are skipped.
            if (c < 0x20 && c != u'\t')
                continue;
            openText();
            switch (c) {
            case u'&': out.append("&amp;"); break;
            case u'<': out.append("&lt;"); break;
            case u'>': out.append("&gt;"); break;
            case u'"': out.append("&quot;"); break;
            default: out.push_back(static_cast<char>(c));
            }
            continue;
        }
        char32_t code = c;
        // A surrogate pair becomes one code point, for example D83D DE00 to U+1F600, encoded as F0
        // 9F 98 80; a high surrogate with no low one after it is skipped.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !value.at(i + 1).isLowSurrogate())
                continue;
            code = QChar::surrogateToUcs4(c, value.at(++i).unicode());
        } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            continue;
        }
        openText();
        // UTF-8 by hand: U+00E9 gives 0xC0 | (0xE9 >> 6) = C3, then 0x80 | (0xE9 & 0x3F) = A9.
        if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    // Closes the text opened after the last line break, if any.
    if (open)
        out.append("</w:t>");
}

// text() and the size markup go straight into the buffer; the write of </w:r> that follows flushes
// it if it has passed the chunk size.
void TDocxWriter::run(const QString& value, const QByteArray& size, bool bold)
{
    // The document's default size is left unsaid: a report is mostly runs of it, and every
    // byte of their markup is written and compressed a hundred thousand times over.
    if (size == kDefaultSize) {
        write(bold ? "<w:r><w:rPr><w:b/><w:bCs/></w:rPr>" : "<w:r>");
    } else {
        write(bold ? "<w:r><w:rPr><w:b/><w:bCs/>" : "<w:r><w:rPr>");
        // Other sizes set both the plain and the complex-script size, in half points: 13 points
        // gives "26".
        d_->buffer.append("<w:sz w:val=\"").append(size.constData(), size.size()).append("\"/><w:szCs w:val=\"");
        d_->buffer.append(size.constData(), size.size()).append("\"/></w:rPr>");
    }
    text(value);
    write("</w:r>");
}

// The size text is made once per paragraph: 12 points gives "24", the default, so those runs carry
// no size markup.
void TDocxWriter::runs(const std::vector<TRun>& list, int points, bool boldAll)
{
    if (!d_ || d_->failed)
        return;
    const QByteArray size = QByteArray::number(points * 2);
    for (const TRun& r : list)
        run(r.Text, size, r.Bold || boldAll);
}

void TDocxWriter::Paragraph(const std::vector<TRun>& list, int points, bool centred, bool bold)
{
    write(centred ? "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" : "<w:p>");
    runs(list, points, bold);
    write("</w:p>");
}

// A column count below 1 becomes 1. Three columns get 9638 / 3 = 3212 twips each; a width of 5000
// in pct units, which are fiftieths of a percent, spans the full text width.
void TDocxWriter::BeginTable(int columns)
{
    if (!d_)
        return;
    d_->columns = std::max(columns, 1);
    const QByteArray width = QByteArray::number(kTextWidth / d_->columns);
    write("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"5000\" w:type=\"pct\"/>"
          "<w:tblLook w:val=\"04A0\"/></w:tblPr><w:tblGrid>");
    for (int i = 0; i < d_->columns; ++i)
        d_->buffer.append("<w:gridCol w:w=\"").append(width.constData(), width.size()).append("\"/>");
    write("</w:tblGrid>");
}

void TDocxWriter::Row(const QStringList& cells, bool bold)
{
    BeginRow();
    for (const QString& c : cells)
        Cell(c, bold);
    EndRow();
}

// Must come after BeginTable, since Cell checks the count against that table's columns.
void TDocxWriter::BeginRow()
{
    if (!d_)
        return;
    d_->rowCells = 0;
    write("<w:tr>");
}

void TDocxWriter::Cell(const QString& text, bool bold)
{
    // Cells beyond the column count are dropped; with no table begun, columns is 0 and every cell
    // is dropped.
    if (!d_ || d_->rowCells >= d_->columns)
        return;
    ++d_->rowCells;
    // The grid gives the columns their widths, so the cells need not repeat them.
    if (text.isEmpty()) {
        // An empty cell still needs a paragraph, as every table cell must hold at least one.
        write("<w:tc><w:p/></w:tc>");
        return;
    }
    write("<w:tc><w:p>");
    run(text, kCellSize, bold);
    write("</w:p></w:tc>");
}

void TDocxWriter::EndRow()
{
    if (!d_)
        return;
    // Pads the row to the table's width: one text cell in a three-column table gets two empty
    // cells.
    for (; d_->rowCells < d_->columns; ++d_->rowCells)
        write("<w:tc><w:p/></w:tc>");
    write("</w:tr>");
}

void TDocxWriter::EndTable()
{
    // A paragraph between tables keeps two tables that follow each other apart.
    write("</w:tbl><w:p/>");
}

// Order matters: the tail goes into the buffer, the buffer into the part, the part and then the
// zip are closed, and only then is the save file committed or cancelled.
bool TDocxWriter::Commit(QString& failure)
{
    if (!d_) {
        failure = QStringLiteral("no document was started");
        return false;
    }
    // flush sends the remainder even when it is below the chunk size.
    write(kDocumentTail);
    flush();
    d_->part.close();
    if (d_->part.getZipError() != 0)
        d_->fail(QStringLiteral("the document could not be written"));
    // With autoClose off, closing the zip finishes the archive but leaves the save file open for
    // commit.
    d_->zip.close();
    if (d_->zip.getZipError() != 0)
        d_->fail(QStringLiteral("the package could not be finished"));
    // Any failure recorded along the way cancels the save file, so a file already at that path
    // stays as it was.
    if (d_->failed) {
        failure = d_->failure;
        d_->file.cancelWriting();
        return false;
    }
    // commit puts the finished temporary file in place of the target.
    if (!d_->file.commit()) {
        failure = QStringLiteral("%1 could not be put in place: %2").arg(d_->file.fileName(), d_->file.errorString());
        return false;
    }
    return true;
}
