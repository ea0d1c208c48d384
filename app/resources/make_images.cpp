// Draws the program's pictures: the logo banner shown in the window, the application icon at each
// of its sizes, and the Windows icon file that holds them all. The pictures are kept in the
// repository; run this after changing a drawing:
//
//   cmake --build <build folder> --target korvaline-make-images
//   <build folder>/app/qt/korvaline-make-images app/resources
//
// Text is set in DejaVu Sans (Debian's fonts-dejavu-core).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Every size the icon is drawn at, and those of them that the Windows icon file holds
// (app/qt/CMakeLists.txt holds the list).
constexpr std::array kIconSizes{KORVALINE_ICON_SIZES};
constexpr std::array kIcoIconSizes{KORVALINE_ICO_ICON_SIZES};

const QColor kDeepBlue(0x0B, 0x3D, 0x5C);
const QColor kTeal(0x12, 0x7A, 0x8A);
const QColor kAmber(0xFF, 0xC9, 0x4D);
const QColor kPaleAmber(0xFF, 0xE9, 0xB0);

QLinearGradient CardGradient(const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, kDeepBlue);
    gradient.setColorAt(1.0, kTeal);
    return gradient;
}

// A lamp seen from below: a glowing disc with short rays around it.
void DrawLamp(QPainter& painter, QPointF centre, double radius, bool withRays)
{
    QRadialGradient glow(centre, radius * 1.9);
    glow.setColorAt(0.0, QColor(255, 214, 110, 150));
    glow.setColorAt(1.0, QColor(255, 214, 110, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius * 1.9, radius * 1.9);

    QRadialGradient disc(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    disc.setColorAt(0.0, kPaleAmber);
    disc.setColorAt(1.0, kAmber);
    painter.setBrush(disc);
    painter.drawEllipse(centre, radius, radius);

    if (!withRays) {
        return;
    }
    QPen ray(kAmber, radius * 0.16, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(ray);
    for (int step = 0; step < 12; ++step) {
        painter.save();
        painter.translate(centre);
        painter.rotate(step * 30.0);
        painter.drawLine(QPointF(0, -radius * 1.35), QPointF(0, -radius * 1.7));
        painter.restore();
    }
}

QImage DrawBanner()
{
    QImage banner(1584, 544, QImage::Format_ARGB32);
    banner.fill(Qt::transparent);
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF card(8, 8, 1568, 528);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CardGradient(card));
    painter.drawRoundedRect(card, 64, 64);

    DrawLamp(painter, QPointF(272, 272), 112, true);

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(112);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(520, 230), QStringLiteral("Korvaline CSV"));
    painter.setPen(kAmber);
    painter.drawText(QPointF(520, 372), QStringLiteral("to Obrivo JSON"));

    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(46);
    painter.setFont(subtitle);
    painter.setPen(QColor(255, 255, 255, 210));
    painter.drawText(QPointF(524, 462), QStringLiteral("BACnet EDE point list \u2192 device document"));
    return banner;
}

// A curly brace filling box; the opening one points left, the closing one right.
QPainterPath BracePath(const QRectF& box, bool closing)
{
    const auto at = [box, closing](double x, double y) {
        return QPointF(box.left() + (closing ? 1.0 - x : x) * box.width(), box.top() + y * box.height());
    };
    QPainterPath path(at(0.95, 0.0));
    path.cubicTo(at(0.45, 0.0), at(0.5, 0.08), at(0.5, 0.22));
    path.lineTo(at(0.5, 0.36));
    path.cubicTo(at(0.5, 0.46), at(0.3, 0.5), at(0.05, 0.5));
    path.cubicTo(at(0.3, 0.5), at(0.5, 0.54), at(0.5, 0.64));
    path.lineTo(at(0.5, 0.78));
    path.cubicTo(at(0.5, 0.92), at(0.45, 1.0), at(0.95, 1.0));
    return path;
}

QImage DrawIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const double unit = size / 16.0;
    const QRectF tile(0.5 * unit, 0.5 * unit, 15 * unit, 15 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CardGradient(tile));
    painter.drawRoundedRect(tile, 3 * unit, 3 * unit);

    // The braces of a JSON object around the lamp.
    QPen stroke(Qt::white, 1.3 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(BracePath(QRectF(2.2 * unit, 3.2 * unit, 2.8 * unit, 9.6 * unit), false));
    painter.drawPath(BracePath(QRectF(11.0 * unit, 3.2 * unit, 2.8 * unit, 9.6 * unit), true));
    DrawLamp(painter, tile.center(), 2.4 * unit, size >= 40);
    return icon;
}

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void PutLe16(QByteArray& out, std::uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void PutLe32(QByteArray& out, std::uint32_t value)
{
    PutLe16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    PutLe16(out, static_cast<std::uint16_t>(value >> 16));
}

// An .ico file whose images are stored as PNG, 32 bits per pixel (Windows Vista and later).
QByteArray IcoBytes(const std::vector<std::pair<int, QByteArray>>& images)
{
    QByteArray out;
    PutLe16(out, 0); // reserved
    PutLe16(out, 1); // icon resource
    PutLe16(out, static_cast<std::uint16_t>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const auto& [size, png] : images) {
        out.append(static_cast<char>(size >= 256 ? 0 : size)); // 0 stands for 256
        out.append(static_cast<char>(size >= 256 ? 0 : size));
        out.append('\0'); // no palette
        out.append('\0');
        PutLe16(out, 1);  // colour planes
        PutLe16(out, 32); // bits per pixel
        PutLe32(out, static_cast<std::uint32_t>(png.size()));
        PutLe32(out, offset);
        offset += static_cast<std::uint32_t>(png.size());
    }
    for (const auto& image : images) {
        out.append(image.second);
    }
    return out;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = WriteFile(folder.filePath(QStringLiteral("banner.png")), PngBytes(DrawBanner()));

    std::vector<std::pair<int, QByteArray>> icons;
    for (int size : kIconSizes) {
        QByteArray png = PngBytes(DrawIcon(size));
        ok = WriteFile(folder.filePath(QStringLiteral("icons/%1.png").arg(size)), png) && ok;
        if (std::find(kIcoIconSizes.begin(), kIcoIconSizes.end(), size) != kIcoIconSizes.end()) {
            icons.emplace_back(size, std::move(png));
        }
    }
    ok = WriteFile(folder.filePath(QStringLiteral("korvaline-csv-to-obrivo-json.ico")), IcoBytes(icons)) && ok;
    return ok ? 0 : 1;
}
