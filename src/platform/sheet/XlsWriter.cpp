#include "platform/sheet/XlsWriter.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <mutex>

namespace korva::sheet {

namespace {

// Record identifiers of BIFF8.
enum : quint16 {
    BOF = 0x0809,
    EOF_ = 0x000A,
    CODEPAGE = 0x0042,
    WINDOW1 = 0x003D,
    DATEMODE = 0x0022,
    FONT = 0x0031,
    FORMAT = 0x041E,
    XF = 0x00E0,
    STYLE = 0x0293,
    BOUNDSHEET = 0x0085,
    SST = 0x00FC,
    CONTINUE = 0x003C,
    EXTSST = 0x00FF,
    DIMENSIONS = 0x0200,
    WINDOW2 = 0x023E,
    NUMBER = 0x0203,
    LABELSST = 0x00FD,
};

constexpr size_t maxRecordData = 8224;

// The cell formats: 0-14 the style formats a workbook must hold, 15 the default cell format.
constexpr quint16 generalXf = 15;
constexpr quint16 dateXf = 16;
constexpr quint16 dateTimeXf = 17;
constexpr quint16 dateFormat = 164; // the first number format index a workbook may define
constexpr quint16 dateTimeFormat = 165;

void put8(std::string &out, quint8 value)
{
    out.push_back(char(value));
}

void put16(std::string &out, quint16 value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    out.append(bytes, 2);
}

void put32(std::string &out, quint32 value)
{
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF),
                           char((value >> 16) & 0xFF), char(value >> 24)};
    out.append(bytes, 4);
}

void record(std::string &out, quint16 id, const std::string &data)
{
    put16(out, id);
    put16(out, quint16(data.size()));
    out += data;
}

bool fitsInOneByte(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// The characters of a string: one byte each when every one is Latin-1, else UTF-16LE.
void putCharacters(std::string &out, QStringView text, bool compressed)
{
    for (QChar c : text) {
        if (compressed)
            put8(out, quint8(c.unicode()));
        else
            put16(out, c.unicode());
    }
}

// A string with an 8-bit (sheet names, font names) or 16-bit (formats) character count.
void putString(std::string &out, QStringView text, bool wideCount)
{
    const bool compressed = fitsInOneByte(text);
    if (wideCount)
        put16(out, quint16(text.size()));
    else
        put8(out, quint8(text.size()));
    put8(out, compressed ? 0x00 : 0x01);
    putCharacters(out, text, compressed);
}

std::string bof(quint16 type)
{
    std::string data;
    put16(data, 0x0600); // BIFF8
    put16(data, type);
    put16(data, 0x0DBB); // build
    put16(data, 0x07CC); // year
    put32(data, 0);
    put32(data, 0x06); // the lowest version that may read the file
    return data;
}

std::string xf(quint16 font, quint16 format, bool style, quint8 usedAttributes)
{
    std::string data;
    put16(data, font);
    put16(data, format);
    put16(data, style ? 0xFFF5 : 0x0001); // locked; a style (no parent) or a cell of style 0
    put8(data, 0x20);                     // general alignment, bottom
    put8(data, 0);                        // rotation
    put8(data, 0);                        // indent
    put8(data, usedAttributes);
    put32(data, 0);      // no borders
    put32(data, 0);      // border colours
    put16(data, 0x20C0); // pattern colours: the window's foreground and background
    return data;
}

void writeSharedStrings(std::string &out, const std::vector<QString> &strings, quint32 total)
{
    // SST, split into CONTINUE records; a string's header never splits, and characters that go
    // on in the next record repeat their one-byte/two-byte flag first. EXTSST points at every
    // bucket's first string so that Excel finds strings without reading the whole table.
    const quint16 bucket = quint16(std::max<size_t>(8, (strings.size() + 127) / 128));
    std::string extsst;
    put16(extsst, bucket);

    std::string data;
    quint16 id = SST;
    put32(data, total);
    put32(data, quint32(strings.size()));
    const auto flush = [&] {
        record(out, id, data);
        data.clear();
        id = CONTINUE;
    };
    for (size_t index = 0; index < strings.size(); ++index) {
        const QString &text = strings[index];
        const bool compressed = fitsInOneByte(text);
        const size_t width = compressed ? 1 : 2;
        if (maxRecordData - data.size() < 3 + width)
            flush();
        if (index % bucket == 0) {
            put32(extsst, quint32(out.size() + 4 + data.size()));
            put16(extsst, quint16(4 + data.size()));
            put16(extsst, 0);
        }
        put16(data, quint16(text.size()));
        put8(data, compressed ? 0x00 : 0x01);
        qsizetype done = 0;
        while (done < text.size()) {
            const qsizetype room = qsizetype((maxRecordData - data.size()) / width);
            if (room == 0) {
                flush();
                put8(data, compressed ? 0x00 : 0x01);
                continue;
            }
            const qsizetype take = std::min(room, text.size() - done);
            putCharacters(data, QStringView(text).sliced(done, take), compressed);
            done += take;
        }
    }
    flush();
    record(out, EXTSST, extsst);
}

struct GsfObject
{
    void *object;
    ~GsfObject()
    {
        if (object)
            g_object_unref(object);
    }
};

void writeCompoundFile(const QString &fileName, const std::string &workbook)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });

    GError *error = nullptr;
    GsfOutput *sink = gsf_output_stdio_new(QFile::encodeName(fileName).constData(), &error);
    if (!sink) {
        const QString reason = QString::fromUtf8(error ? error->message : "");
        if (error)
            g_error_free(error);
        throw SheetError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, reason));
    }
    GsfObject sinkOwner{sink};
    GsfOutfile *ole = gsf_outfile_msole_new(sink);
    GsfObject oleOwner{ole};
    GsfOutput *stream = gsf_outfile_new_child(ole, "Workbook", FALSE);
    GsfObject streamOwner{stream};
    bool ok = stream && gsf_output_write(stream, workbook.size(),
                                         reinterpret_cast<const guint8 *>(workbook.data()));
    ok = stream && gsf_output_close(stream) && ok;
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok; // closes the sink too
    if (!gsf_output_is_closed(sink))
        ok = gsf_output_close(sink) && ok;
    const GError *failure = gsf_output_error(sink);
    const QString reason = QString::fromUtf8(failure ? failure->message : "");
    ok = ok && !failure;
    if (!ok) {
        QFile::remove(fileName); // no half-written file
        throw SheetError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, reason));
    }
}

} // namespace

XlsWriter::XlsWriter(const QString &fileName, const QString &sheetName)
    : fileName_(fileName)
    , sheetName_(sheetName.left(31))
{}

void XlsWriter::cellWritten(int row, int column)
{
    checkCell(row, column);
    lastRow_ = std::max(lastRow_, row);
    lastColumn_ = std::max(lastColumn_, column);
}

void XlsWriter::writeText(int row, int column, const QString &text)
{
    if (text.isEmpty())
        return;
    cellWritten(row, column);
    const QString &key = text.size() > maxCellText ? text.left(maxCellText) : text;
    auto found = stringIndexes_.constFind(key);
    if (found == stringIndexes_.constEnd()) {
        found = stringIndexes_.insert(key, quint32(strings_.size()));
        strings_.push_back(key);
    }
    ++stringCount_;
    char data[14];
    const quint32 index = *found;
    const quint16 fields[5] = {LABELSST, 10, quint16(row), quint16(column), generalXf};
    for (int i = 0; i < 5; ++i) {
        data[2 * i] = char(fields[i] & 0xFF);
        data[2 * i + 1] = char(fields[i] >> 8);
    }
    for (int i = 0; i < 4; ++i)
        data[10 + i] = char((index >> (8 * i)) & 0xFF);
    cells_.append(data, sizeof data);
}

void XlsWriter::writeNumber(int row, int column, double value)
{
    putNumber(row, column, value, generalXf);
}

void XlsWriter::writeDate(int row, int column, double dayCount)
{
    // A date is a number in a date format.
    putNumber(row, column, dayCount, dayCount == std::trunc(dayCount) ? dateXf : dateTimeXf);
}

void XlsWriter::putNumber(int row, int column, double value, quint16 xfIndex)
{
    cellWritten(row, column);
    char data[18];
    const quint16 fields[5] = {NUMBER, 14, quint16(row), quint16(column), xfIndex};
    for (int i = 0; i < 5; ++i) {
        data[2 * i] = char(fields[i] & 0xFF);
        data[2 * i + 1] = char(fields[i] >> 8);
    }
    quint64 bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        data[10 + i] = char((bits >> (8 * i)) & 0xFF);
    cells_.append(data, sizeof data);
}

std::string XlsWriter::workbookGlobals(size_t &sheetOffset) const
{
    std::string out;
    record(out, BOF, bof(0x0005));
    {
        std::string data;
        put16(data, 1200); // texts in UTF-16
        record(out, CODEPAGE, data);
    }
    {
        std::string data;
        for (quint16 value : {0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258})
            put16(data, value);
        record(out, WINDOW1, data);
    }
    record(out, DATEMODE, std::string(2, '\0')); // days counted from 1900
    // Readers skip font index 4; four fonts cover every index in use.
    for (int i = 0; i < 4; ++i) {
        std::string data;
        put16(data, 200);    // 10 points, in twentieths
        put16(data, 0);      // plain
        put16(data, 0x7FFF); // the window's text colour
        put16(data, 400);    // normal weight
        put16(data, 0);      // no super/subscript
        put8(data, 0);       // no underline
        put8(data, 0);       // family
        put8(data, 0);       // character set
        put8(data, 0);
        putString(data, u"Arial", false);
        record(out, FONT, data);
    }
    for (auto [index, mask] : {std::pair{dateFormat, u"dd/mm/yyyy"},
                               std::pair{dateTimeFormat, u"dd/mm/yyyy hh:mm:ss"}}) {
        std::string data;
        put16(data, index);
        putString(data, mask, true);
        record(out, FORMAT, data);
    }
    record(out, XF, xf(0, 0, true, 0x00)); // the Normal style
    for (int i = 1; i < 15; ++i)
        record(out, XF, xf(0, 0, true, 0xF4));
    record(out, XF, xf(0, 0, false, 0x00));
    record(out, XF, xf(0, dateFormat, false, 0x04)); // the number format is the cell's own
    record(out, XF, xf(0, dateTimeFormat, false, 0x04));
    {
        std::string data;
        put16(data, 0x8000); // built-in style on XF 0
        put8(data, 0);       // Normal
        put8(data, 0xFF);
        record(out, STYLE, data);
    }
    {
        std::string data;
        put32(data, 0); // the sheet's offset in the stream, patched by the caller
        put8(data, 0);  // visible
        put8(data, 0);  // worksheet
        putString(data, sheetName_, false);
        sheetOffset = out.size() + 4;
        record(out, BOUNDSHEET, data);
    }
    writeSharedStrings(out, strings_, stringCount_);
    record(out, EOF_, {});
    return out;
}

void XlsWriter::save()
{
    size_t slot = 0;
    std::string workbook = workbookGlobals(slot);
    const quint32 sheetOffset = quint32(workbook.size());
    for (int i = 0; i < 4; ++i)
        workbook[slot + size_t(i)] = char((sheetOffset >> (8 * i)) & 0xFF);

    workbook.reserve(workbook.size() + cells_.size() + 64);
    record(workbook, BOF, bof(0x0010));
    {
        const bool empty = lastRow_ < 0;
        std::string data;
        put32(data, 0);
        put32(data, empty ? 0 : quint32(lastRow_ + 1));
        put16(data, 0);
        put16(data, empty ? 0 : quint16(lastColumn_ + 1));
        put16(data, 0);
        record(workbook, DIMENSIONS, data);
    }
    {
        std::string data;
        put16(data, 0x06B6); // grid lines, headings, zeros; the selected, active sheet
        put16(data, 0);      // top row
        put16(data, 0);      // left column
        put32(data, 0x40);   // grid line colour: the default
        put16(data, 0);
        put16(data, 0);
        put32(data, 0);
        record(workbook, WINDOW2, data);
    }
    workbook += cells_;
    record(workbook, EOF_, {});
    writeCompoundFile(fileName_, workbook);
}

} // namespace korva::sheet
