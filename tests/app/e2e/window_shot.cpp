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
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <window id> <file.png>\n", argv[0]);
        return 2;
    }
    bool ok = false;
    const WId window = QString::fromLocal8Bit(argv[1]).toULongLong(&ok, 0);
    if (!ok) {
        std::fprintf(stderr, "not a window id: %s\n", argv[1]);
        return 2;
    }
    QImage shot = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    // Mark the picture as 96 pixels per inch, the resolution of a logical pixel.
    const int dotsPerMeter = qRound(96 / 0.0254);
    shot.setDotsPerMeterX(dotsPerMeter);
    shot.setDotsPerMeterY(dotsPerMeter);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot save a picture of window %s\n", argv[1]);
        return 1;
    }
    return 0;
}
