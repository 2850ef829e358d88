#include "platform/version_block.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/utf8.h"

namespace platform {

namespace {

// --- text ------------------------------------------------------------------------------

constexpr char32_t Replacement = 0xFFFD;

// Malformed UTF-8 becomes U+FFFD, one per offending byte (as DecodeUtf8 reads it).
std::u16string Utf8ToUtf16(std::string_view in) {
    std::u16string out;
    for (char32_t cp : DecodeUtf8(in)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// --- bytes -----------------------------------------------------------------------------

std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// UTF-16LE words from..to (bytes, to exclusive), up to the first zero word.
// A lone surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(std::span<const std::uint8_t> b, std::size_t from, std::size_t to) {
    std::u32string codes;
    for (std::size_t at = from; at + 2 <= to; at += 2) {
        char32_t unit = Le16(b, at);
        if (unit == 0) break;
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 4 <= to) {
            const char32_t low = Le16(b, at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                codes.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        codes.push_back(unit >= 0xD800 && unit <= 0xDFFF ? Replacement : unit);
    }
    return EncodeUtf8(codes);
}

constexpr std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

bool SameKey(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

// --- writing ---------------------------------------------------------------------------

class BlockWriter {
  public:
    void U16(std::uint16_t v) {
        out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void Text(const std::u16string& s) {
        for (char16_t c : s) U16(static_cast<std::uint16_t>(c));
        U16(0);
    }
    void Align() { out_.resize(Align4(out_.size()), 0); }

    // Header and key of a node; the length is filled in by End. Siblings start aligned.
    std::size_t Begin(std::uint16_t valueLength, std::uint16_t type, std::u16string_view key) {
        Align();
        const std::size_t start = out_.size();
        U16(0);
        U16(valueLength);
        U16(type);
        Text(std::u16string(key));
        Align();
        return start;
    }
    void End(std::size_t start) {
        const std::size_t length = out_.size() - start;
        if (length > std::numeric_limits<std::uint16_t>::max()) tooLong_ = true;
        out_[start] = static_cast<std::uint8_t>(length & 0xFF);
        out_[start + 1] = static_cast<std::uint8_t>((length >> 8) & 0xFF);
    }
    bool TooLong() const { return tooLong_; }
    std::vector<std::uint8_t>& Bytes() { return out_; }

  private:
    std::vector<std::uint8_t> out_;
    bool tooLong_ = false;
};

std::uint32_t High(const std::uint16_t v[4]) { return (std::uint32_t{v[0]} << 16) | v[1]; }
std::uint32_t Low(const std::uint16_t v[4]) { return (std::uint32_t{v[2]} << 16) | v[3]; }

void ParseDottedVersion(const std::string& text, std::uint16_t out[4]) {
    std::size_t part = 0;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c == '.') {
            if (part < 4)
                out[part] = static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 0xFFFF));
            ++part;
            value = 0;
        } else if (c >= '0' && c <= '9') {
            value =
                std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(c - '0'), 0xFFFFF);
        }
    }
    if (part < 4) out[part] = static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 0xFFFF));
}

std::u16string TableKey(std::uint16_t language, std::uint16_t codePage) {
    char key[9];
    std::snprintf(key, sizeof key, "%04X%04X", language, codePage);
    return Utf8ToUtf16(key);
}

// --- reading ---------------------------------------------------------------------------

struct Node {
    std::size_t end = 0;  // exclusive
    std::uint16_t type = 0;
    std::string key;
    std::size_t valueStart = 0;
    std::size_t valueBytes = 0;
    std::size_t childrenStart = 0;
};

constexpr std::uint16_t TextType = 1;

// The node at offset, which must lie wholly within [offset, limit).
std::optional<Node> ParseNode(std::span<const std::uint8_t> b, std::size_t offset,
                              std::size_t limit) {
    if (offset > limit || limit - offset < 6) return std::nullopt;
    const std::size_t length = Le16(b, offset);
    if (length < 6 || length > limit - offset) return std::nullopt;
    Node node;
    node.end = offset + length;
    const std::uint16_t valueLength = Le16(b, offset + 2);
    node.type = Le16(b, offset + 4);

    std::size_t keyEnd = offset + 6;
    while (keyEnd + 2 <= node.end && Le16(b, keyEnd) != 0) keyEnd += 2;
    if (keyEnd + 2 > node.end) return std::nullopt;  // unterminated key
    node.key = Utf16LeToUtf8(b, offset + 6, keyEnd);

    node.valueStart = std::min(Align4(keyEnd + 2), node.end);
    const std::size_t room = node.end - node.valueStart;
    if (node.type == TextType) {
        // Counted in UTF-16 units; some writers count bytes, so keep to the node.
        node.valueBytes = std::min<std::size_t>(std::size_t{valueLength} * 2, room);
    } else {
        if (valueLength > room) return std::nullopt;
        node.valueBytes = valueLength;
    }
    node.childrenStart = Align4(node.valueStart + node.valueBytes);
    return node;
}

std::optional<Node> FindChild(std::span<const std::uint8_t> b, const Node& parent,
                              std::string_view key) {
    std::size_t at = parent.childrenStart;
    while (at < parent.end) {
        auto child = ParseNode(b, at, parent.end);
        if (!child) return std::nullopt;
        if (SameKey(child->key, key)) return child;
        at = Align4(child->end);
    }
    return std::nullopt;
}

// Splits "\A\B\C" into its keys; nothing for an empty key inside the path.
std::optional<std::vector<std::string_view>> SplitPath(std::string_view path) {
    std::vector<std::string_view> keys;
    while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    while (!path.empty()) {
        const std::size_t cut = path.find('\\');
        const std::string_view key = path.substr(0, cut);
        if (key.empty()) return std::nullopt;
        keys.push_back(key);
        if (cut == std::string_view::npos) break;
        path.remove_prefix(cut + 1);
    }
    return keys;
}

// --- languages -------------------------------------------------------------------------

struct LanguageName {
    std::uint16_t id;
    const char* name;
};

constexpr LanguageName Languages[] = {
    {0x0000, "Language Neutral"},        {0x0403, "Catalan (Catalan)"},
    {0x0405, "Czech (Czech Republic)"},  {0x0406, "Danish (Denmark)"},
    {0x0407, "German (Germany)"},        {0x0408, "Greek (Greece)"},
    {0x0409, "English (United States)"}, {0x040A, "Spanish (Spain, Traditional Sort)"},
    {0x040B, "Finnish (Finland)"},       {0x040C, "French (France)"},
    {0x040E, "Hungarian (Hungary)"},     {0x0410, "Italian (Italy)"},
    {0x0411, "Japanese (Japan)"},        {0x0412, "Korean (Korea)"},
    {0x0413, "Dutch (Netherlands)"},     {0x0414, "Norwegian, Bokmal (Norway)"},
    {0x0415, "Polish (Poland)"},         {0x0416, "Portuguese (Brazil)"},
    {0x0419, "Russian (Russia)"},        {0x041D, "Swedish (Sweden)"},
    {0x041F, "Turkish (Turkey)"},        {0x0804, "Chinese (Simplified, PRC)"},
    {0x0807, "German (Switzerland)"},    {0x0809, "English (United Kingdom)"},
    {0x080C, "French (Belgium)"},        {0x0816, "Portuguese (Portugal)"},
    {0x0C07, "German (Austria)"},        {0x0C0A, "Spanish (Spain, International Sort)"},
    {0x0C0C, "French (Canada)"},         {0x0404, "Chinese (Traditional, Taiwan)"},
};

}  // namespace

VersionBlockContents StandardVersionContents(const std::string& product, const std::string& version,
                                             const std::string& company) {
    VersionBlockContents c;
    ParseDottedVersion(version, c.fileVersion);
    std::copy(std::begin(c.fileVersion), std::end(c.fileVersion), c.productVersion);
    c.strings = {
        {"ProductName", product},
        {"FileVersion", version},
        {"CompanyName", company},
        {"FileDescription", product},
        {"InternalName", "minnow"},
        {"OriginalFilename", "minnow"},
        {"LegalCopyright", "Copyright (C) " + company},
        {"ProductVersion", version},
    };
    return c;
}

std::vector<std::uint8_t> BuildVersionBlock(const VersionBlockContents& contents) {
    BlockWriter w;
    constexpr std::uint16_t FixedInfoSize = 52;
    const std::size_t root = w.Begin(FixedInfoSize, 0, u"VS_VERSION_INFO");
    w.U32(0xFEEF04BD);  // signature
    w.U32(0x00010000);  // structure version 1.0
    w.U32(High(contents.fileVersion));
    w.U32(Low(contents.fileVersion));
    w.U32(High(contents.productVersion));
    w.U32(Low(contents.productVersion));
    w.U32(0x3F);  // flags mask: every VS_FF_ flag
    w.U32(0);     // flags: a release build
    w.U32(0);     // VOS_UNKNOWN: not a Windows executable
    w.U32(1);     // VFT_APP
    w.U32(0);     // subtype
    w.U32(0);     // date, high
    w.U32(0);     // date, low

    const std::size_t stringInfo = w.Begin(0, TextType, u"StringFileInfo");
    const std::size_t table = w.Begin(0, TextType, TableKey(contents.language, contents.codePage));
    for (const auto& [key, value] : contents.strings) {
        const std::u16string text = Utf8ToUtf16(value);
        const std::size_t units = std::min<std::size_t>(text.size() + 1, 0xFFFF);
        const std::size_t node =
            w.Begin(static_cast<std::uint16_t>(units), TextType, Utf8ToUtf16(key));
        w.Text(text);
        w.End(node);
    }
    w.End(table);
    w.End(stringInfo);

    const std::size_t varInfo = w.Begin(0, TextType, u"VarFileInfo");
    const std::size_t translation = w.Begin(4, 0, u"Translation");
    w.U16(contents.language);
    w.U16(contents.codePage);
    w.End(translation);
    w.End(varInfo);
    w.End(root);
    w.Align();
    if (w.TooLong()) return {};
    return std::move(w.Bytes());
}

std::optional<VersionValue> VerQueryValue(std::span<const std::uint8_t> block,
                                          std::string_view subBlock) {
    auto keys = SplitPath(subBlock);
    if (!keys) return std::nullopt;
    auto node = ParseNode(block, 0, block.size());
    if (!node || !SameKey(node->key, "VS_VERSION_INFO")) return std::nullopt;
    for (std::string_view key : *keys) {
        node = FindChild(block, *node, key);
        if (!node) return std::nullopt;
    }
    VersionValue value;
    const std::size_t end = node->valueStart + node->valueBytes;
    if (node->type == TextType) {
        value.isText = true;
        value.text = Utf16LeToUtf8(block, node->valueStart, end);
    } else {
        value.bytes.assign(block.begin() + static_cast<std::ptrdiff_t>(node->valueStart),
                           block.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return value;
}

std::string VerLanguageName(std::uint16_t language) {
    for (const auto& entry : Languages)
        if (entry.id == language) return entry.name;
    return "Language Neutral";
}

}  // namespace platform
