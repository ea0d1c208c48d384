// Saves a picture of one X window as PNG: window_shot <window id> <file.png>. The end-to-end test
// uses it to keep a screenshot of the program's window for review.

#include <cstdio>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication Application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <window id> <file.png>\n", argv[0]);
        return 2;
    }
    bool Ok = false;
    const WId Window = QString::fromLocal8Bit(argv[1]).toULongLong(&Ok, 0);
    if (!Ok) {
        std::fprintf(stderr, "not a window id: %s\n", argv[1]);
        return 2;
    }
    QImage Shot = QGuiApplication::primaryScreen()->grabWindow(Window).toImage();
    // Mark the picture as 96 pixels per inch, the resolution of a logical pixel.
    const int DotsPerMeter = qRound(96 / 0.0254);
    Shot.setDotsPerMeterX(DotsPerMeter);
    Shot.setDotsPerMeterY(DotsPerMeter);
    if (Shot.isNull() || !Shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot save a picture of window %s\n", argv[1]);
        return 1;
    }
    return 0;
}
