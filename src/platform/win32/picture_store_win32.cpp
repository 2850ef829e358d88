// The picture store on GDI: every picture is a 32-bit DIB section, decoded from PNG with
// libpng's simplified API; rectangles, lines and text are drawn by GDI into it, pixel arrays
// go through GetDIBits / SetDIBits, and brushes are the system's pattern brushes.
#include <png.h>
#include "platform/win32/windows_api.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/picture_store.h"
#include "platform/win32/native_objects.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

using win32::NativeBrush;
using win32::NativePicture;

constexpr PictureNumber FirstFreeNumber = 1000;

COLORREF ToColorRef(Colour colour) {
    // Both pack red in the low byte.
    return static_cast<COLORREF>(colour & 0x00FFFFFFu);
}

Colour FromCell(std::uint32_t cell) {
    const std::uint32_t r = (cell >> 16) & 0xFF;
    const std::uint32_t g = (cell >> 8) & 0xFF;
    const std::uint32_t b = cell & 0xFF;
    return r + 256u * g + 65536u * b;
}

BITMAPINFO DibInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // negative: top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A black DIB section, or an empty picture when it cannot be made.
NativePicture NewDib(int width, int height) {
    if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF) return {};
    BITMAPINFO info = DibInfo(width, -height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return {};
    std::fill_n(static_cast<std::uint32_t*>(bits), static_cast<std::size_t>(width) * height, 0u);
    return NativePicture{bitmap, static_cast<std::uint32_t*>(bits), width, height, 0};
}

// A memory device context with a picture selected, for GDI drawing; GDI's batch is flushed
// on the way out, so the bits are current when the caller reads them.
class PictureDc {
  public:
    explicit PictureDc(const NativePicture& picture) : dc_(CreateCompatibleDC(nullptr)) {
        if (dc_) old_ = SelectObject(dc_, picture.bitmap);
    }
    ~PictureDc() {
        if (!dc_) return;
        GdiFlush();
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    PictureDc(const PictureDc&) = delete;
    PictureDc& operator=(const PictureDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

struct Brush {
    NativeBrush native;
    std::vector<std::uint32_t> cells;  // our own copy of the pattern, for BrushPixelAt
    int width = 0;
    int height = 0;
    std::uint64_t serial = 0;
};

// Keeps the alpha composited onto black, as the pictures are opaque.
bool DecodePngInto(std::span<const std::uint8_t> png, NativePicture& out) {
    if (png.empty()) return false;
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&info, png.data(), png.size())) return false;
    info.format = PNG_FORMAT_BGRA;  // the bytes of a DIB cell, alpha last
    if (info.width > 0x7FFF || info.height > 0x7FFF) {
        png_image_free(&info);
        return false;
    }
    NativePicture picture = NewDib(static_cast<int>(info.width), static_cast<int>(info.height));
    if (!picture.bitmap) {
        png_image_free(&info);
        return false;
    }
    const auto stride = static_cast<png_int_32>(picture.width * 4);
    if (!png_image_finish_read(&info, nullptr, picture.bits, stride, nullptr)) {
        DeleteObject(picture.bitmap);
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = picture.bits[i];
        const std::uint32_t a = p >> 24;
        if (a == 255) {
            picture.bits[i] = p & 0x00FFFFFFu;
            continue;
        }
        const std::uint32_t r = ((p >> 16) & 0xFF) * a / 255;
        const std::uint32_t g = ((p >> 8) & 0xFF) * a / 255;
        const std::uint32_t b = (p & 0xFF) * a / 255;
        picture.bits[i] = (r << 16) | (g << 8) | b;
    }
    out = picture;
    return true;
}

}  // namespace

struct PictureStore::Impl {
    std::map<PictureNumber, NativePicture> pictures;
    std::map<BrushId, Brush> brushes;
    std::map<int, HFONT> fonts;
    PictureNumber nextNumber = FirstFreeNumber;
    BrushId nextBrush = 1;
    std::uint64_t serial = 0;

    ~Impl() {
        for (auto& [n, p] : pictures) DeleteObject(p.bitmap);
        for (auto& [n, b] : brushes) DeleteObject(b.native.brush);
        for (auto& [n, f] : fonts) DeleteObject(f);
    }

    NativePicture* Find(PictureNumber number) {
        auto it = pictures.find(number);
        return it == pictures.end() ? nullptr : &it->second;
    }
    const NativePicture* Find(PictureNumber number) const {
        auto it = pictures.find(number);
        return it == pictures.end() ? nullptr : &it->second;
    }
    HFONT Font(int font) const {
        auto it = fonts.find(font);
        return it == fonts.end() ? nullptr : it->second;
    }
    void Put(PictureNumber number, NativePicture picture) {
        picture.serial = ++serial;
        auto it = pictures.find(number);
        if (it != pictures.end()) {
            DeleteObject(it->second.bitmap);
            it->second = picture;
        } else {
            pictures.emplace(number, picture);
        }
    }
    void Touch(NativePicture& picture) { picture.serial = ++serial; }
};

PictureStore::PictureStore() : impl_(std::make_unique<Impl>()) {}
PictureStore::~PictureStore() = default;

// --- pictures ----------------------------------------------------------------------------

bool PictureStore::LoadPng(PictureNumber number, std::span<const std::uint8_t> png) {
    NativePicture picture;
    if (!DecodePngInto(png, picture)) return false;
    impl_->Put(number, picture);
    return true;
}

bool PictureStore::Create(PictureNumber number, int width, int height) {
    NativePicture picture = NewDib(width, height);
    if (!picture.bitmap) {
        Free(number);
        return false;
    }
    impl_->Put(number, picture);
    return true;
}

bool PictureStore::Resize(PictureNumber number, int width, int height) {
    NativePicture* old = impl_->Find(number);
    if (!old) return false;
    NativePicture picture = NewDib(width, height);
    if (!picture.bitmap) return false;
    const int w = std::min(width, old->width);
    const int h = std::min(height, old->height);
    GdiFlush();
    for (int y = 0; y < h; ++y) {
        std::copy_n(old->bits + static_cast<std::size_t>(y) * old->width, w,
                    picture.bits + static_cast<std::size_t>(y) * width);
    }
    impl_->Put(number, picture);
    return true;
}

void PictureStore::Free(PictureNumber number) {
    auto it = impl_->pictures.find(number);
    if (it == impl_->pictures.end()) return;
    DeleteObject(it->second.bitmap);
    impl_->pictures.erase(it);
}

bool PictureStore::Exists(PictureNumber number) const { return impl_->Find(number) != nullptr; }

int PictureStore::Width(PictureNumber number) const {
    const NativePicture* p = impl_->Find(number);
    return p ? p->width : 0;
}

int PictureStore::Height(PictureNumber number) const {
    const NativePicture* p = impl_->Find(number);
    return p ? p->height : 0;
}

PictureNumber PictureStore::NewNumber() {
    while (impl_->pictures.count(impl_->nextNumber)) {
        impl_->nextNumber =
            impl_->nextNumber == 0x7FFFFFFF ? FirstFreeNumber : impl_->nextNumber + 1;
    }
    const PictureNumber number = impl_->nextNumber;
    impl_->nextNumber = number == 0x7FFFFFFF ? FirstFreeNumber : number + 1;
    return number;
}

// --- drawing -----------------------------------------------------------------------------

void PictureStore::FillRect(PictureNumber number, int x, int y, int width, int height,
                            Colour colour) {
    NativePicture* picture = impl_->Find(number);
    if (!picture || width <= 0 || height <= 0) return;
    PictureDc dc(*picture);
    HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
    const long long right = std::min<long long>(static_cast<long long>(x) + width, 0x7FFFFFFF);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, 0x7FFFFFFF);
    const RECT rect{x, y, static_cast<LONG>(right), static_cast<LONG>(bottom)};
    ::FillRect(dc.get(), &rect, brush);
    DeleteObject(brush);
    impl_->Touch(*picture);
}

void PictureStore::Line(PictureNumber number, int x, int y, int dx, int dy, Colour colour) {
    NativePicture* picture = impl_->Find(number);
    if (!picture || (dx == 0 && dy == 0)) return;
    PictureDc dc(*picture);
    HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(colour));
    HGDIOBJ old = SelectObject(dc.get(), pen);
    MoveToEx(dc.get(), x, y, nullptr);
    LineTo(dc.get(), x + dx, y + dy);  // the end point itself is not drawn
    SelectObject(dc.get(), old);
    DeleteObject(pen);
    impl_->Touch(*picture);
}

void PictureStore::DrawText(PictureNumber number, int x, int y, std::string_view text, int font,
                            Colour colour, std::optional<Colour> back) {
    NativePicture* picture = impl_->Find(number);
    HFONT hfont = impl_->Font(font);
    if (!picture || !hfont || text.empty()) return;
    const std::wstring wide = win32::Widen(text);
    int top = y, bottom = y;
    {
        PictureDc dc(*picture);
        HGDIOBJ old = SelectObject(dc.get(), hfont);
        SIZE extent{};
        GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.get(), &metrics);
        bottom = y + metrics.tmHeight + metrics.tmOverhang + 1;
        if (back) {
            HBRUSH brush = CreateSolidBrush(ToColorRef(*back));
            const RECT cell{x, y, x + extent.cx, y + metrics.tmHeight};
            ::FillRect(dc.get(), &cell, brush);
            DeleteObject(brush);
        }
        SetBkMode(dc.get(), TRANSPARENT);
        SetTextColor(dc.get(), ToColorRef(colour));
        SetTextAlign(dc.get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
        TextOutW(dc.get(), x, y, wide.c_str(), static_cast<int>(wide.size()));
        SelectObject(dc.get(), old);
    }
    // GDI may write the unused byte of the cells it drew; the pictures keep it 0.
    top = std::clamp(top, 0, picture->height);
    bottom = std::clamp(bottom, top, picture->height);
    const std::size_t first = static_cast<std::size_t>(top) * picture->width;
    const std::size_t end = static_cast<std::size_t>(bottom) * picture->width;
    for (std::size_t i = first; i < end; ++i) picture->bits[i] &= 0x00FFFFFFu;
    impl_->Touch(*picture);
}

int PictureStore::TextWidth(int font, std::string_view text) const {
    HFONT hfont = impl_->Font(font);
    if (!hfont || text.empty()) return 0;
    const std::wstring wide = win32::Widen(text);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, hfont);
    SIZE extent{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    return extent.cx;
}

Colour PictureStore::PixelAt(PictureNumber number, int x, int y) const {
    const NativePicture* p = impl_->Find(number);
    if (!p || x < 0 || y < 0 || x >= p->width || y >= p->height) return 0;
    GdiFlush();
    return FromCell(p->bits[static_cast<std::size_t>(y) * p->width + x]);
}

// --- fonts -------------------------------------------------------------------------------

bool PictureStore::CreateFont(int font, const std::string& family, int pixelHeight, bool bold) {
    if (font < 0) return false;
    // A negative height asks for the em height, not the cell height.
    HFONT hfont =
        CreateFontW(-std::max(pixelHeight, 1), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                    FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                    DEFAULT_PITCH, win32::Widen(family).c_str());
    if (!hfont) return false;
    auto [it, inserted] = impl_->fonts.emplace(font, hfont);
    if (!inserted) {
        DeleteObject(it->second);
        it->second = hfont;
    }
    return true;
}

bool PictureStore::RegisterFontFile(const std::string& path) {
    // Registered until the user logs off; no font-change notice goes out.
    return AddFontResourceW(win32::Widen(path).c_str()) > 0;
}

bool PictureStore::RegisterFontData(std::span<const std::uint8_t> font) {
    if (font.empty()) return false;
    DWORD count = 0;
    return AddFontMemResourceEx(const_cast<std::uint8_t*>(font.data()),
                                static_cast<DWORD>(font.size()), nullptr, &count) != nullptr;
}

// --- pixel arrays ------------------------------------------------------------------------

std::vector<std::uint32_t> PictureStore::ReadBgrx(PictureNumber number) const {
    const NativePicture* p = impl_->Find(number);
    if (!p) return {};
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(p->width) * p->height);
    BITMAPINFO info = DibInfo(p->width, p->height);  // bottom-up
    HDC dc = GetDC(nullptr);
    GdiFlush();
    const int rows = GetDIBits(dc, p->bitmap, 0, static_cast<UINT>(p->height), cells.data(), &info,
                               DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != p->height) return {};
    for (auto& cell : cells) cell &= 0x00FFFFFFu;
    return cells;
}

void PictureStore::WriteBgrx(PictureNumber number, const std::vector<std::uint32_t>& cells) {
    NativePicture* p = impl_->Find(number);
    if (!p || cells.size() != static_cast<std::size_t>(p->width) * p->height) return;
    BITMAPINFO info = DibInfo(p->width, p->height);  // bottom-up
    HDC dc = GetDC(nullptr);
    SetDIBits(dc, p->bitmap, 0, static_cast<UINT>(p->height), cells.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    GdiFlush();
    const std::size_t count = cells.size();
    for (std::size_t i = 0; i < count; ++i) p->bits[i] &= 0x00FFFFFFu;
    impl_->Touch(*p);
}

// --- brushes -----------------------------------------------------------------------------

BrushId PictureStore::MakePatternBrush(PictureNumber number) {
    const NativePicture* p = impl_->Find(number);
    if (!p) return NoBrush;
    GdiFlush();
    // The system's pattern brush keeps its own copy of the bitmap.
    HBRUSH brush = CreatePatternBrush(p->bitmap);
    if (!brush) return NoBrush;
    while (impl_->nextBrush == NoBrush || impl_->brushes.count(impl_->nextBrush)) {
        impl_->nextBrush = impl_->nextBrush == 0x7FFFFFFF ? 1 : impl_->nextBrush + 1;
    }
    const BrushId id = impl_->nextBrush;
    impl_->nextBrush = id == 0x7FFFFFFF ? 1 : id + 1;
    Brush entry;
    entry.native.brush = brush;
    entry.cells.assign(p->bits, p->bits + static_cast<std::size_t>(p->width) * p->height);
    entry.width = p->width;
    entry.height = p->height;
    entry.serial = ++impl_->serial;
    impl_->brushes.emplace(id, std::move(entry));
    return id;
}

void PictureStore::FreeBrush(BrushId brush) {
    auto it = impl_->brushes.find(brush);
    if (it == impl_->brushes.end()) return;
    DeleteObject(it->second.native.brush);
    impl_->brushes.erase(it);
}

bool PictureStore::BrushExists(BrushId brush) const { return impl_->brushes.count(brush) != 0; }

int PictureStore::BrushCount() const { return static_cast<int>(impl_->brushes.size()); }

const void* PictureStore::NativeImage(PictureNumber number) const { return impl_->Find(number); }

const void* PictureStore::NativeBrushImage(BrushId brush) const {
    auto it = impl_->brushes.find(brush);
    return it == impl_->brushes.end() ? nullptr : &it->second.native;
}

std::uint64_t PictureStore::BrushSerial(BrushId brush) const {
    auto it = impl_->brushes.find(brush);
    return it == impl_->brushes.end() ? 0 : it->second.serial;
}

Size PictureStore::BrushSize(BrushId brush) const {
    auto it = impl_->brushes.find(brush);
    if (it == impl_->brushes.end()) return {};
    return {it->second.width, it->second.height};
}

Colour PictureStore::BrushPixelAt(BrushId brush, int x, int y) const {
    auto it = impl_->brushes.find(brush);
    if (it == impl_->brushes.end()) return 0;
    const Brush& b = it->second;
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return 0;
    return FromCell(b.cells[static_cast<std::size_t>(y) * b.width + x]);
}

}  // namespace platform
