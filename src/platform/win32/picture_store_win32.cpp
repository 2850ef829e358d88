// The picture store on GDI: every picture is a 32-bit DIB section; rectangles, lines and
// text are drawn by GDI into it, pixel arrays go through GetDIBits / SetDIBits, and brushes
// are the system's pattern brushes, their pattern at the screen's scale (screen_scale.h).
#include "platform/win32/windows_api.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/common/picture_book.h"
#include "platform/picture_store.h"
#include "platform/win32/native_objects.h"
#include "platform/win32/screen_scale.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

using win32::NativeBrush;
using win32::NativePicture;

COLORREF ToColorRef(Colour colour) {
    // Both pack red in the low byte.
    return static_cast<COLORREF>(colour & 0x00FFFFFFu);
}

// Tells the window layer that a picture's pixels may have changed (UI thread only).
std::uint64_t NextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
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

// A DIB section the store owns, top-down, its cells 0x00RRGGBB.
class DibPicture final : public StoredPicture {
  public:
    explicit DibPicture(NativePicture native) : native_(native) {}
    ~DibPicture() override { DeleteObject(native_.bitmap); }
    DibPicture(const DibPicture&) = delete;
    DibPicture& operator=(const DibPicture&) = delete;

    CellView Cells() override {
        Touch();
        return CellsToRead();
    }
    CellView CellsToRead() const override {
        GdiFlush();  // GDI's batch drawn into the bits first
        return {native_.bits, native_.width, native_.height, native_.width, 0};
    }
    const void* Native() const override { return &native_; }
    const NativePicture& Dib() const { return native_; }
    void Touch() { native_.serial = NextSerial(); }

  private:
    NativePicture native_;
};

// GDI may write the unused byte of the cells it draws; the pictures keep it 0.
void ClearUnusedBytes(const CellView& cells, int top, int bottom) {
    top = std::clamp(top, 0, cells.height);
    bottom = std::clamp(bottom, top, cells.height);
    for (int row = top; row < bottom; ++row) {
        std::uint32_t* line = cells.Row(row);
        for (int i = 0; i < cells.width; ++i) line[i] &= CellColourBits;
    }
}

DibPicture* PictureIn(PictureBook& book, PictureNumber number) {
    return static_cast<DibPicture*>(book.Find(number));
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

// The system's pattern brush keeps its own copy of the bitmap; ours is for BrushPixelAt.
class GdiBrush final : public StoredBrush {
  public:
    GdiBrush(HBRUSH brush, const NativePicture& pattern)
        : native_{brush},
          cells_(pattern.bits,
                 pattern.bits + static_cast<std::size_t>(pattern.width) * pattern.height),
          width_(pattern.width),
          height_(pattern.height) {}
    ~GdiBrush() override { DeleteObject(native_.brush); }
    GdiBrush(const GdiBrush&) = delete;
    GdiBrush& operator=(const GdiBrush&) = delete;

    CellView Pattern() const override {
        return {const_cast<std::uint32_t*>(cells_.data()), width_, height_, width_, 0};
    }
    const void* Native() const override { return &native_; }

  private:
    NativeBrush native_;
    std::vector<std::uint32_t> cells_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace

std::unique_ptr<StoredPicture> MakeBlackPicture(int width, int height) {
    if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF) return nullptr;
    BITMAPINFO info = DibInfo(width, -height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    if (!bits) {
        DeleteObject(bitmap);
        return nullptr;
    }
    std::fill_n(static_cast<std::uint32_t*>(bits), static_cast<std::size_t>(width) * height, 0u);
    return std::make_unique<DibPicture>(
        NativePicture{bitmap, static_cast<std::uint32_t*>(bits), width, height, NextSerial()});
}

// The pattern as the screen shows it: each cell repeated factor x factor times.
HBITMAP ScaledPattern(const NativePicture& dib, int factor) {
    const int width = dib.width * factor, height = dib.height * factor;
    BITMAPINFO info = DibInfo(width, -height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    auto* cells = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            cells[static_cast<std::size_t>(y) * width + x] =
                dib.bits[static_cast<std::size_t>(y / factor) * dib.width + x / factor];
    return bitmap;
}

std::unique_ptr<StoredBrush> MakePatternBrushOf(StoredPicture& picture) {
    const NativePicture& dib = static_cast<DibPicture&>(picture).Dib();
    GdiFlush();
    const int factor = win32::ScreenScale();
    if (factor == 1) {
        HBRUSH brush = CreatePatternBrush(dib.bitmap);
        return brush ? std::make_unique<GdiBrush>(brush, dib) : nullptr;
    }
    HBITMAP scaled = ScaledPattern(dib, factor);
    if (!scaled) return nullptr;
    HBRUSH brush = CreatePatternBrush(scaled);  // the brush keeps a copy
    DeleteObject(scaled);
    return brush ? std::make_unique<GdiBrush>(brush, dib) : nullptr;
}

struct PictureStore::Impl {
    std::map<FontNumber, HFONT> fonts;

    ~Impl() {
        for (auto& [n, f] : fonts) DeleteObject(f);
    }
    HFONT Font(FontNumber font) const {
        auto it = fonts.find(font);
        return it == fonts.end() ? nullptr : it->second;
    }
};

PictureStore::PictureStore()
    : book_(std::make_unique<PictureBook>()), impl_(std::make_unique<Impl>()) {}
PictureStore::~PictureStore() = default;

// --- drawing -----------------------------------------------------------------------------

void PictureStore::FillRect(PictureNumber number, int x, int y, int width, int height,
                            Colour colour) {
    DibPicture* picture = PictureIn(*book_, number);
    if (!picture || width <= 0 || height <= 0) return;
    {
        PictureDc dc(picture->Dib());
        HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
        const long long right = std::min<long long>(static_cast<long long>(x) + width, 0x7FFFFFFF);
        const long long bottom =
            std::min<long long>(static_cast<long long>(y) + height, 0x7FFFFFFF);
        const RECT rect{x, y, static_cast<LONG>(right), static_cast<LONG>(bottom)};
        ::FillRect(dc.get(), &rect, brush);
        DeleteObject(brush);
    }
    picture->Touch();
}

void PictureStore::Line(PictureNumber number, int x, int y, int dx, int dy, Colour colour) {
    DibPicture* picture = PictureIn(*book_, number);
    if (!picture || (dx == 0 && dy == 0)) return;
    {
        PictureDc dc(picture->Dib());
        HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(colour));
        HGDIOBJ old = SelectObject(dc.get(), pen);
        MoveToEx(dc.get(), x, y, nullptr);
        LineTo(dc.get(), x + dx, y + dy);  // the end point itself is not drawn
        SelectObject(dc.get(), old);
        DeleteObject(pen);
    }
    picture->Touch();
}

void PictureStore::DrawText(PictureNumber number, int x, int y, std::string_view text,
                            FontNumber font, Colour colour, std::optional<Colour> back) {
    DibPicture* picture = PictureIn(*book_, number);
    HFONT hfont = impl_->Font(font);
    if (!picture || !hfont || text.empty()) return;
    const std::wstring wide = win32::Widen(text);
    int bottom = y;
    {
        PictureDc dc(picture->Dib());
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
    ClearUnusedBytes(picture->Cells(), y, bottom);
}

int PictureStore::TextWidth(FontNumber font, std::string_view text) const {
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

// --- fonts -------------------------------------------------------------------------------

bool PictureStore::CreateFont(FontNumber font, const std::string& family, int pixelHeight,
                              bool bold) {
    if (font.value < 0) return false;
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
    const auto* picture = static_cast<const DibPicture*>(book_->Find(number));
    if (!picture) return {};
    const NativePicture& p = picture->Dib();
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(p.width) * p.height);
    BITMAPINFO info = DibInfo(p.width, p.height);  // bottom-up
    HDC dc = GetDC(nullptr);
    GdiFlush();
    const int rows = GetDIBits(dc, p.bitmap, 0, static_cast<UINT>(p.height), cells.data(), &info,
                               DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != p.height) return {};
    for (auto& cell : cells) cell &= CellColourBits;
    return cells;
}

void PictureStore::WriteBgrx(PictureNumber number, const std::vector<std::uint32_t>& cells) {
    DibPicture* picture = PictureIn(*book_, number);
    if (!picture) return;
    const NativePicture& p = picture->Dib();
    if (cells.size() != static_cast<std::size_t>(p.width) * p.height) return;
    BITMAPINFO info = DibInfo(p.width, p.height);  // bottom-up
    HDC dc = GetDC(nullptr);
    SetDIBits(dc, p.bitmap, 0, static_cast<UINT>(p.height), cells.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    ClearUnusedBytes(picture->Cells(), 0, p.height);
}

}  // namespace platform
