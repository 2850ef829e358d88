// The picture store on QImage (Format_RGB32, opaque). PNG decoding goes through libpng's
// simplified API; text is drawn with QPainter in fonts built from the table entries.
#include <png.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/picture_store.h"

namespace platform {

namespace {

constexpr PictureNumber FirstFreeNumber = 1000;
constexpr QRgb Opaque = 0xFF000000u;

QRgb ToRgb(Colour colour) {
    const int r = colour & 0xFF;
    const int g = (colour >> 8) & 0xFF;
    const int b = (colour >> 16) & 0xFF;
    return qRgb(r, g, b);
}

Colour ToColour(QRgb rgb) {
    return static_cast<Colour>(qRed(rgb)) + 256u * static_cast<Colour>(qGreen(rgb)) +
           65536u * static_cast<Colour>(qBlue(rgb));
}

// 0 outside the image.
Colour PixelOf(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
    return ToColour(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
}

QImage BlackImage(int width, int height) {
    if (width < 1 || height < 1) return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull()) image.fill(Opaque);
    return image;
}

// Decodes into a new RGB32 image; a null image on bad data. The pictures are opaque, so any
// alpha is composited onto black rather than kept.
QImage DecodePng(std::span<const std::uint8_t> png) {
    if (png.empty()) return {};
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&info, png.data(), png.size())) return {};
        // QImage's 32-bit pixels are 0xAARRGGBB words in native byte order.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    info.format = PNG_FORMAT_BGRA;
#else
    info.format = PNG_FORMAT_ARGB;
#endif
    QImage image(static_cast<int>(std::min<png_uint_32>(info.width, 0x7FFFFFFF)),
                 static_cast<int>(std::min<png_uint_32>(info.height, 0x7FFFFFFF)),
                 QImage::Format_ARGB32);
    if (image.isNull() || image.bytesPerLine() > 0x7FFFFFFF) {
        png_image_free(&info);
        return {};
    }
    // The stride counts components, which are bytes at 8 bits per sample.
    const auto stride = static_cast<png_int_32>(image.bytesPerLine());
    // finish_read frees libpng's state on success and on failure.
    if (!png_image_finish_read(&info, nullptr, image.bits(), stride, nullptr)) return {};
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (a == 255) continue;
            row[x] = qRgb(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255);
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

struct FontEntry {
    QString family;
    int pixelHeight = 1;
    bool bold = false;
};

// Grey-scale antialiasing with the face's own hinting: crisp stems at LCD sizes and the same
// pixels on every X server (no subpixel colour fringes that depend on the display's
// settings). Kerning is off so that a text's width is the sum of its characters' widths,
// as the title-fitting loop expects.
QFont MakeQFont(const FontEntry& entry) {
    QFont font(entry.family);
    font.setPixelSize(entry.pixelHeight);
    font.setWeight(entry.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setKerning(false);
    font.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()); }

struct Brush {
    QImage image;
    std::uint64_t serial = 0;
};

}  // namespace

struct PictureStore::Impl {
    std::map<PictureNumber, QImage> pictures;
    std::map<BrushId, Brush> brushes;
    std::map<int, FontEntry> fonts;
    PictureNumber nextNumber = FirstFreeNumber;
    BrushId nextBrush = 1;
    std::uint64_t brushSerial = 0;

    QImage* Find(PictureNumber number) {
        auto it = pictures.find(number);
        return it == pictures.end() ? nullptr : &it->second;
    }
    const QImage* Find(PictureNumber number) const {
        auto it = pictures.find(number);
        return it == pictures.end() ? nullptr : &it->second;
    }
    const FontEntry* Font(int font) const {
        auto it = fonts.find(font);
        return it == fonts.end() ? nullptr : &it->second;
    }
};

PictureStore::PictureStore() : impl_(std::make_unique<Impl>()) {}
PictureStore::~PictureStore() = default;

// --- pictures ----------------------------------------------------------------------------

bool PictureStore::LoadPng(PictureNumber number, std::span<const std::uint8_t> png) {
    QImage image = DecodePng(png);
    if (image.isNull()) return false;
    impl_->pictures[number] = std::move(image);
    return true;
}

bool PictureStore::Create(PictureNumber number, int width, int height) {
    QImage image = BlackImage(width, height);
    if (image.isNull()) {
        impl_->pictures.erase(number);
        return false;
    }
    impl_->pictures[number] = std::move(image);
    return true;
}

bool PictureStore::Resize(PictureNumber number, int width, int height) {
    QImage* old = impl_->Find(number);
    if (!old) return false;
    QImage image = BlackImage(width, height);
    if (image.isNull()) return false;
    const int w = std::min(width, old->width());
    const int h = std::min(height, old->height());
    for (int y = 0; y < h; ++y) {
        std::copy_n(reinterpret_cast<const QRgb*>(old->constScanLine(y)), w,
                    reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    *old = std::move(image);
    return true;
}

void PictureStore::Free(PictureNumber number) { impl_->pictures.erase(number); }

bool PictureStore::Exists(PictureNumber number) const { return impl_->Find(number) != nullptr; }

int PictureStore::Width(PictureNumber number) const {
    const QImage* image = impl_->Find(number);
    return image ? image->width() : 0;
}

int PictureStore::Height(PictureNumber number) const {
    const QImage* image = impl_->Find(number);
    return image ? image->height() : 0;
}

PictureNumber PictureStore::NewNumber() {
    // Counts up rather than reusing the lowest free number, so two calls in a row never
    // hand out the same number even before a picture is put there.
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
    QImage* image = impl_->Find(number);
    if (!image || width <= 0 || height <= 0) return;
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, image->width());
    const long long bottom =
        std::min<long long>(static_cast<long long>(y) + height, image->height());
    if (left >= right || top >= bottom) return;
    const QRgb rgb = ToRgb(colour);
    for (long long row = top; row < bottom; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(static_cast<int>(row)));
        std::fill(line + left, line + right, rgb);
    }
}

void PictureStore::Line(PictureNumber number, int x, int y, int dx, int dy, Colour colour) {
    QImage* image = impl_->Find(number);
    if (!image || (dx == 0 && dy == 0)) return;
    const QRgb rgb = ToRgb(colour);
    // Bresenham over the major axis, ties keeping the minor coordinate; the end point itself
    // is left out, as GDI's LineTo does.
    const long long ax = std::llabs(dx);
    const long long ay = std::llabs(dy);
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const long long steps = std::max(ax, ay);
    long long px = x;
    long long py = y;
    long long error = 0;
    const long long w = image->width();
    const long long h = image->height();
    for (long long i = 0; i < steps; ++i) {
        if (px >= 0 && px < w && py >= 0 && py < h) {
            reinterpret_cast<QRgb*>(image->scanLine(static_cast<int>(py)))[px] = rgb;
        }
        if (ax >= ay) {
            px += sx;
            error += 2 * ay;
            if (error > ax) {
                py += sy;
                error -= 2 * ax;
            }
        } else {
            py += sy;
            error += 2 * ax;
            if (error > ay) {
                px += sx;
                error -= 2 * ay;
            }
        }
    }
}

void PictureStore::DrawText(PictureNumber number, int x, int y, std::string_view text, int font,
                            Colour colour, std::optional<Colour> back) {
    QImage* image = impl_->Find(number);
    const FontEntry* entry = impl_->Font(font);
    if (!image || !entry || text.empty() || !HaveGuiApplication()) return;
    const QFont qfont = MakeQFont(*entry);
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(qfont, image);
    if (back) FillRect(number, x, y, metrics.horizontalAdvance(string), metrics.height(), *back);
    QPainter painter(image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(qfont);
    painter.setPen(QColor::fromRgb(ToRgb(colour)));
    painter.drawText(QPoint(x, y + metrics.ascent()), string);
}

int PictureStore::TextWidth(int font, std::string_view text) const {
    const FontEntry* entry = impl_->Font(font);
    if (!entry || text.empty() || !HaveGuiApplication()) return 0;
    // Measured against an image, the same kind of device the text is drawn on.
    static const QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(MakeQFont(*entry), &device);
    return metrics.horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

Colour PictureStore::PixelAt(PictureNumber number, int x, int y) const {
    const QImage* image = impl_->Find(number);
    return image ? PixelOf(*image, x, y) : 0;
}

// --- fonts -------------------------------------------------------------------------------

bool PictureStore::CreateFont(int font, const std::string& family, int pixelHeight, bool bold) {
    if (font < 0) return false;
    impl_->fonts[font] = FontEntry{QString::fromStdString(family), std::max(pixelHeight, 1), bold};
    return true;
}

bool PictureStore::RegisterFontFile(const std::string& path) {
    if (!HaveGuiApplication()) return false;
    return QFontDatabase::addApplicationFont(QString::fromStdString(path)) >= 0;
}

bool PictureStore::RegisterFontData(std::span<const std::uint8_t> font) {
    if (!HaveGuiApplication() || font.empty()) return false;
    const QByteArray bytes(reinterpret_cast<const char*>(font.data()),
                           static_cast<qsizetype>(font.size()));
    return QFontDatabase::addApplicationFontFromData(bytes) >= 0;
}

// --- pixel arrays ------------------------------------------------------------------------

std::vector<std::uint32_t> PictureStore::ReadBgrx(PictureNumber number) const {
    const QImage* image = impl_->Find(number);
    if (!image) return {};
    const int w = image->width();
    const int h = image->height();
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image->constScanLine(h - 1 - row));
        auto* out = cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) out[x] = line[x] & 0x00FFFFFFu;
    }
    return cells;
}

void PictureStore::WriteBgrx(PictureNumber number, const std::vector<std::uint32_t>& cells) {
    QImage* image = impl_->Find(number);
    if (!image) return;
    const int w = image->width();
    const int h = image->height();
    if (cells.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return;
    for (int row = 0; row < h; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(h - 1 - row));
        const auto* in = cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) line[x] = Opaque | (in[x] & 0x00FFFFFFu);
    }
}

// --- brushes -----------------------------------------------------------------------------

BrushId PictureStore::MakePatternBrush(PictureNumber number) {
    const QImage* image = impl_->Find(number);
    if (!image) return NoBrush;
    while (impl_->nextBrush == NoBrush || impl_->brushes.count(impl_->nextBrush)) {
        impl_->nextBrush = impl_->nextBrush == 0x7FFFFFFF ? 1 : impl_->nextBrush + 1;
    }
    const BrushId id = impl_->nextBrush;
    impl_->nextBrush = id == 0x7FFFFFFF ? 1 : id + 1;
    // The pixels are shared, not copied: drawing on the picture later copies them first
    // (every write detaches), so the brush never follows it. A picture freed right after
    // (the softened frame) leaves the brush the only owner, and no copy is ever made.
    impl_->brushes[id] = Brush{*image, ++impl_->brushSerial};
    return id;
}

void PictureStore::FreeBrush(BrushId brush) { impl_->brushes.erase(brush); }

bool PictureStore::BrushExists(BrushId brush) const { return impl_->brushes.count(brush) != 0; }

int PictureStore::BrushCount() const { return static_cast<int>(impl_->brushes.size()); }

const void* PictureStore::NativeImage(PictureNumber number) const { return impl_->Find(number); }

const void* PictureStore::NativeBrushImage(BrushId brush) const {
    auto it = impl_->brushes.find(brush);
    return it == impl_->brushes.end() ? nullptr : &it->second.image;
}

std::uint64_t PictureStore::BrushSerial(BrushId brush) const {
    auto it = impl_->brushes.find(brush);
    return it == impl_->brushes.end() ? 0 : it->second.serial;
}

Size PictureStore::BrushSize(BrushId brush) const {
    auto it = impl_->brushes.find(brush);
    if (it == impl_->brushes.end()) return {};
    return {it->second.image.width(), it->second.image.height()};
}

Colour PictureStore::BrushPixelAt(BrushId brush, int x, int y) const {
    auto it = impl_->brushes.find(brush);
    return it == impl_->brushes.end() ? 0 : PixelOf(it->second.image, x, y);
}

}  // namespace platform
