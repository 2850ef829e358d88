// The picture store on QImage (Format_RGB32, opaque): pictures, brushes sharing their
// pixels, and text drawn with QPainter in fonts built from the table entries.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <map>

#include "platform/common/picture_book.h"
#include "platform/picture_store.h"

namespace platform {

namespace {

constexpr QRgb Opaque = 0xFF000000u;

// QImage's 32-bit pixels are 0xAARRGGBB words, the cells' own form.
CellView CellsOf(QImage& image) {
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
            image.bytesPerLine() / 4, Opaque};
}

// Without detaching: for reading only.
CellView CellsOf(const QImage& image) {
    return {const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(image.constBits())),
            image.width(), image.height(), image.bytesPerLine() / 4, Opaque};
}

class QtPicture final : public StoredPicture {
  public:
    explicit QtPicture(QImage image) : image_(std::move(image)) {}
    // bits() copies pixels a brush still shares before handing them out.
    CellView Cells() override { return CellsOf(image_); }
    CellView CellsToRead() const override { return CellsOf(image_); }
    const void* Native() const override { return &image_; }
    const QImage& Image() const { return image_; }
    // QPainter detaches shared pixels as it begins.
    QImage& ImageToDraw() { return image_; }

  private:
    QImage image_;
};

class QtBrush final : public StoredBrush {
  public:
    explicit QtBrush(QImage pattern) : pattern_(std::move(pattern)) {}
    CellView Pattern() const override { return CellsOf(pattern_); }
    const void* Native() const override { return &pattern_; }

  private:
    QImage pattern_;
};

QtPicture* PictureIn(PictureBook& book, PictureNumber number) {
    return static_cast<QtPicture*>(book.Find(number));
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

}  // namespace

std::unique_ptr<StoredPicture> MakeBlackPicture(int width, int height) {
    if (width < 1 || height < 1) return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    image.fill(Opaque);
    return std::make_unique<QtPicture>(std::move(image));
}

// The pixels are shared, not copied: drawing on the picture later copies them first (every
// write detaches), so the brush never follows it. A picture freed right after (the softened
// frame) leaves the brush the only owner, and no copy is ever made.
std::unique_ptr<StoredBrush> MakePatternBrushOf(StoredPicture& picture) {
    return std::make_unique<QtBrush>(static_cast<QtPicture&>(picture).Image());
}

struct PictureStore::Impl {
    std::map<FontNumber, FontEntry> fonts;

    const FontEntry* Font(FontNumber font) const {
        auto it = fonts.find(font);
        return it == fonts.end() ? nullptr : &it->second;
    }
};

PictureStore::PictureStore()
    : book_(std::make_unique<PictureBook>()), impl_(std::make_unique<Impl>()) {}
PictureStore::~PictureStore() = default;

// --- drawing -----------------------------------------------------------------------------

void PictureStore::FillRect(PictureNumber number, int x, int y, int width, int height,
                            Colour colour) {
    if (QtPicture* picture = PictureIn(*book_, number))
        FillCells(picture->Cells(), x, y, width, height, colour);
}

void PictureStore::Line(PictureNumber number, int x, int y, int dx, int dy, Colour colour) {
    if (QtPicture* picture = PictureIn(*book_, number))
        LineOfCells(picture->Cells(), x, y, dx, dy, colour);
}

void PictureStore::DrawText(PictureNumber number, int x, int y, std::string_view text,
                            FontNumber font, Colour colour, std::optional<Colour> back) {
    QtPicture* picture = PictureIn(*book_, number);
    const FontEntry* entry = impl_->Font(font);
    if (!picture || !entry || text.empty() || !HaveGuiApplication()) return;
    const QFont qfont = MakeQFont(*entry);
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QImage* image = &picture->ImageToDraw();
    const QFontMetrics metrics(qfont, image);
    if (back) FillRect(number, x, y, metrics.horizontalAdvance(string), metrics.height(), *back);
    QPainter painter(image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(qfont);
    painter.setPen(QColor::fromRgb(Opaque | CellOf(colour)));
    painter.drawText(QPoint(x, y + metrics.ascent()), string);
}

int PictureStore::TextWidth(FontNumber font, std::string_view text) const {
    const FontEntry* entry = impl_->Font(font);
    if (!entry || text.empty() || !HaveGuiApplication()) return 0;
    // Measured against an image, the same kind of device the text is drawn on.
    static const QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(MakeQFont(*entry), &device);
    return metrics.horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// --- fonts -------------------------------------------------------------------------------

bool PictureStore::CreateFont(FontNumber font, const std::string& family, int pixelHeight,
                              bool bold) {
    if (font.value < 0) return false;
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
    const StoredPicture* picture = book_->Find(number);
    return picture ? ReadBottomUp(picture->CellsToRead()) : std::vector<std::uint32_t>{};
}

void PictureStore::WriteBgrx(PictureNumber number, const std::vector<std::uint32_t>& cells) {
    if (QtPicture* picture = PictureIn(*book_, number)) WriteBottomUp(picture->Cells(), cells);
}

}  // namespace platform
