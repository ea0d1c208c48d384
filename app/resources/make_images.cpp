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

QLinearGradient CardGradient(const QRectF& Rect)
{
    QLinearGradient Gradient(Rect.topLeft(), Rect.bottomRight());
    Gradient.setColorAt(0.0, kDeepBlue);
    Gradient.setColorAt(1.0, kTeal);
    return Gradient;
}

// A lamp seen from below: a glowing disc with short rays around it.
void DrawLamp(QPainter& Painter, QPointF Centre, double Radius, bool WithRays)
{
    QRadialGradient Glow(Centre, Radius * 1.9);
    Glow.setColorAt(0.0, QColor(255, 214, 110, 150));
    Glow.setColorAt(1.0, QColor(255, 214, 110, 0));
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Glow);
    Painter.drawEllipse(Centre, Radius * 1.9, Radius * 1.9);

    QRadialGradient Disc(Centre - QPointF(Radius * 0.3, Radius * 0.3), Radius * 1.3);
    Disc.setColorAt(0.0, kPaleAmber);
    Disc.setColorAt(1.0, kAmber);
    Painter.setBrush(Disc);
    Painter.drawEllipse(Centre, Radius, Radius);

    if (!WithRays) {
        return;
    }
    QPen Ray(kAmber, Radius * 0.16, Qt::SolidLine, Qt::RoundCap);
    Painter.setPen(Ray);
    for (int Step = 0; Step < 12; ++Step) {
        Painter.save();
        Painter.translate(Centre);
        Painter.rotate(Step * 30.0);
        Painter.drawLine(QPointF(0, -Radius * 1.35), QPointF(0, -Radius * 1.7));
        Painter.restore();
    }
}

QImage DrawBanner()
{
    QImage Banner(1584, 544, QImage::Format_ARGB32);
    Banner.fill(Qt::transparent);
    QPainter Painter(&Banner);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF Card(8, 8, 1568, 528);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(CardGradient(Card));
    Painter.drawRoundedRect(Card, 64, 64);

    DrawLamp(Painter, QPointF(272, 272), 112, true);

    QFont Title(QStringLiteral("DejaVu Sans"));
    Title.setBold(true);
    Title.setPixelSize(112);
    Painter.setFont(Title);
    Painter.setPen(Qt::white);
    Painter.drawText(QPointF(520, 230), QStringLiteral("Korvaline CSV"));
    Painter.setPen(kAmber);
    Painter.drawText(QPointF(520, 372), QStringLiteral("to Obrivo JSON"));

    QFont Subtitle(QStringLiteral("DejaVu Sans"));
    Subtitle.setPixelSize(46);
    Painter.setFont(Subtitle);
    Painter.setPen(QColor(255, 255, 255, 210));
    Painter.drawText(QPointF(524, 462), QStringLiteral("BACnet EDE point list \u2192 device document"));
    return Banner;
}

// A curly brace filling Box; the opening one points left, the closing one right.
QPainterPath BracePath(const QRectF& Box, bool Closing)
{
    const auto At = [&](double X, double Y) {
        return QPointF(Box.left() + (Closing ? 1.0 - X : X) * Box.width(), Box.top() + Y * Box.height());
    };
    QPainterPath Path(At(0.95, 0.0));
    Path.cubicTo(At(0.45, 0.0), At(0.5, 0.08), At(0.5, 0.22));
    Path.lineTo(At(0.5, 0.36));
    Path.cubicTo(At(0.5, 0.46), At(0.3, 0.5), At(0.05, 0.5));
    Path.cubicTo(At(0.3, 0.5), At(0.5, 0.54), At(0.5, 0.64));
    Path.lineTo(At(0.5, 0.78));
    Path.cubicTo(At(0.5, 0.92), At(0.45, 1.0), At(0.95, 1.0));
    return Path;
}

QImage DrawIcon(int Size)
{
    QImage Icon(Size, Size, QImage::Format_ARGB32);
    Icon.fill(Qt::transparent);
    QPainter Painter(&Icon);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::TextAntialiasing);

    const double Unit = Size / 16.0;
    const QRectF Tile(0.5 * Unit, 0.5 * Unit, 15 * Unit, 15 * Unit);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(CardGradient(Tile));
    Painter.drawRoundedRect(Tile, 3 * Unit, 3 * Unit);

    // The braces of a JSON object around the lamp.
    QPen Stroke(Qt::white, 1.3 * Unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    Painter.setPen(Stroke);
    Painter.setBrush(Qt::NoBrush);
    Painter.drawPath(BracePath(QRectF(2.2 * Unit, 3.2 * Unit, 2.8 * Unit, 9.6 * Unit), false));
    Painter.drawPath(BracePath(QRectF(11.0 * Unit, 3.2 * Unit, 2.8 * Unit, 9.6 * Unit), true));
    DrawLamp(Painter, Tile.center(), 2.4 * Unit, Size >= 40);
    return Icon;
}

QByteArray PngBytes(const QImage& Image)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

void PutLe16(QByteArray& Out, std::uint16_t Value)
{
    Out.append(static_cast<char>(Value & 0xFF));
    Out.append(static_cast<char>(Value >> 8));
}

void PutLe32(QByteArray& Out, std::uint32_t Value)
{
    PutLe16(Out, static_cast<std::uint16_t>(Value & 0xFFFF));
    PutLe16(Out, static_cast<std::uint16_t>(Value >> 16));
}

// An .ico file whose images are stored as PNG, 32 bits per pixel (Windows Vista and later).
QByteArray IcoBytes(const std::vector<std::pair<int, QByteArray>>& Images)
{
    QByteArray Out;
    PutLe16(Out, 0); // reserved
    PutLe16(Out, 1); // icon resource
    PutLe16(Out, static_cast<std::uint16_t>(Images.size()));
    std::uint32_t Offset = 6 + 16 * static_cast<std::uint32_t>(Images.size());
    for (const auto& [Size, Png] : Images) {
        Out.append(static_cast<char>(Size >= 256 ? 0 : Size)); // 0 stands for 256
        Out.append(static_cast<char>(Size >= 256 ? 0 : Size));
        Out.append('\0'); // no palette
        Out.append('\0');
        PutLe16(Out, 1);  // colour planes
        PutLe16(Out, 32); // bits per pixel
        PutLe32(Out, static_cast<std::uint32_t>(Png.size()));
        PutLe32(Out, Offset);
        Offset += static_cast<std::uint32_t>(Png.size());
    }
    for (const auto& Image : Images) {
        Out.append(Image.second);
    }
    return Out;
}

bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication Application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QDir Folder(QString::fromLocal8Bit(argv[1]));
    bool Ok = WriteFile(Folder.filePath(QStringLiteral("banner.png")), PngBytes(DrawBanner()));

    std::vector<std::pair<int, QByteArray>> Icons;
    for (int Size : kIconSizes) {
        QByteArray Png = PngBytes(DrawIcon(Size));
        Ok = WriteFile(Folder.filePath(QStringLiteral("icons/%1.png").arg(Size)), Png) && Ok;
        if (std::find(kIcoIconSizes.begin(), kIcoIconSizes.end(), Size) != kIcoIconSizes.end()) {
            Icons.emplace_back(Size, std::move(Png));
        }
    }
    Ok = WriteFile(Folder.filePath(QStringLiteral("korvaline-csv-to-obrivo-json.ico")), IcoBytes(Icons)) && Ok;
    return Ok ? 0 : 1;
}
