// The system's face on Windows: the font that GDI realises for the request, handed to FreeType
// as the bytes of its font file.

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <span>

#include "FontFace.h"
#include "Windows1252.h"

namespace {

// A table tag as GetFontData takes it: the four characters in file order, read little-endian.
constexpr DWORD tableTag(const char (&name)[5])
{
    return DWORD(uint8_t(name[0])) | DWORD(uint8_t(name[1])) << 8 |
           DWORD(uint8_t(name[2])) << 16 | DWORD(uint8_t(name[3])) << 24;
}

// One table of the font selected into dc (tag 0: its whole font file); empty when it has none.
std::vector<uint8_t> fontData(HDC dc, DWORD tag)
{
    const DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0)
        return {};
    std::vector<uint8_t> bytes(size);
    if (GetFontData(dc, tag, 0, bytes.data(), size) != size)
        return {};
    return bytes;
}

// The big-endian number of n bytes at offset; 0 beyond the end.
uint32_t bigEndian(std::span<const uint8_t> bytes, size_t offset, size_t n)
{
    if (offset > bytes.size() || bytes.size() - offset < n)
        return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < n; ++i)
        value = value << 8 | bytes[offset + i];
    return value;
}

// The face of a TrueType collection whose 'name' table is nameTable: GDI hands out the whole
// collection without saying which of its faces it chose, and each face has names of its own.
// 0 when none matches.
int faceInCollection(std::span<const uint8_t> collection, std::span<const uint8_t> nameTable)
{
    constexpr uint32_t name = 0x6E616D65;  // 'name'
    const uint32_t faces = bigEndian(collection, 8, 4);
    for (uint32_t face = 0; face < faces && face < 0x10000; ++face) {
        const uint32_t directory = bigEndian(collection, 12 + 4 * size_t(face), 4);
        const uint32_t tables = bigEndian(collection, size_t(directory) + 4, 2);
        for (uint32_t table = 0; table < tables; ++table) {
            const size_t record = size_t(directory) + 12 + 16 * size_t(table);
            if (bigEndian(collection, record, 4) != name)
                continue;
            const size_t offset = bigEndian(collection, record + 8, 4);
            const size_t length = bigEndian(collection, record + 12, 4);
            if (length == nameTable.size() && offset <= collection.size() &&
                collection.size() - offset >= length &&
                std::equal(nameTable.begin(), nameTable.end(), collection.begin() + offset))
                return int(face);
        }
    }
    return 0;
}

// The face's weight class from its OS/2 table (400 normal, 700 bold); 0 when it has none.
int weightClass(HDC dc)
{
    uint8_t weight[2] = {};
    if (GetFontData(dc, tableTag("OS/2"), 4, weight, sizeof weight) != sizeof weight)
        return 0;
    return weight[0] << 8 | weight[1];
}

}  // namespace

std::optional<FontFace> findSystemFace(const FaceRequest& request)
{
    LOGFONTW description = {};
    description.lfHeight = request.height;
    description.lfWeight = request.weight;
    description.lfItalic = request.italic;
    description.lfCharSet = ANSI_CHARSET;  // the text is Windows-1252
    // FreeType needs the font file; raster fonts have none that GetFontData hands out.
    description.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    const size_t length = std::min(request.family.size(), std::size(description.lfFaceName) - 1);
    for (size_t i = 0; i < length; ++i)
        description.lfFaceName[i] =
            wchar_t(unicodeFromWindows1252(static_cast<unsigned char>(request.family[i])));

    HFONT font = CreateFontIndirectW(&description);
    if (!font)
        return std::nullopt;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        DeleteObject(font);
        return std::nullopt;
    }
    HGDIOBJ previous = SelectObject(dc, font);

    FontFace face;
    face.bytes = fontData(dc, tableTag("ttcf"));
    if (!face.bytes.empty())
        face.index = faceInCollection(face.bytes, fontData(dc, tableTag("name")));
    else
        face.bytes = fontData(dc, 0);
    // GDI draws a lighter face emboldened when bold is asked for; so does FreeType then.
    const int weight = weightClass(dc);
    face.embolden = request.weight >= FW_SEMIBOLD && weight > 0 && weight < FW_SEMIBOLD;

    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
    if (face.bytes.empty())
        return std::nullopt;
    return face;
}
