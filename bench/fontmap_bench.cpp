// Times the font map: BuildFontMap and the header in process, and the fontmap tool end
// to end (start-up included), for DejaVu fonts loaded by file, against the one-second
// budget of a click on the "Fonts" page.
//   fontmap_bench [runs]   (default 5; best run of each is shown)
#include "support/testfonts.h"
#include "toolbox/imaging/fontmap.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double kBudgetMs = 1000;

// Returns the shortest of the runs in milliseconds, since a slower run mostly shows what else the
// machine was doing. The start value lies above any real time, so the first run replaces it; with
// no run at all it would come back unchanged, which is why main raises the count to at least 1.
double bestMs(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// The last figure tells how often the work fits into the budget: 25 ms prints 40x, and a value
// below 1 means the budget is exceeded.
void report(const char* what, double ms) {
    std::printf("%-44s %8.1f ms   budget/measured = %.0fx\n", what, ms, kBudgetMs / ms);
}

} // namespace

int main(int argc, char* argv[]) {
    // Has to happen before QGuiApplication is constructed, which chooses its platform plugin then.
    // A platform set by the caller is kept, and the fontmap processes started below inherit the
    // variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Text that is no number gives 0 from atoi and is raised to one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/fontmap");
    QTemporaryDir dir;

    struct Case {
        const char* file;
        int points;
    };
    for (const Case& c : {Case{"DejaVuSans.ttf", 16}, Case{"DejaVuSansMono.ttf", 16},
                          Case{"DejaVuSans.ttf", 8}, Case{"DejaVuSans.ttf", 48}}) {
        const QString family = loadTestFont(c.file);
        if (family.isEmpty()) {
            std::fprintf(stderr, "cannot load %s\n", c.file);
            return 1;
        }
        std::printf("%s %d pt\n", qPrintable(family), c.points);

        // Declared outside the timed work because the header stage and the summary line below both
        // use the map of the last run.
        FontMap map;
        const double build = bestMs(runs, [&] {
            // A new raster for each run keeps its construction inside the measured time.
            ImageGlyphRaster raster;
            map = BuildFontMap(raster, family, c.points, {});
        });
        report("  BuildFontMap", build);
        // The same build with a path for the image, so the difference from the figure above is the
        // cost of that image. The map it returns is not kept.
        const double withImage = bestMs(runs, [&] {
            ImageGlyphRaster raster;
            BuildFontMap(raster, family, c.points, dir.filePath(QStringLiteral("campo.bmp")));
        });
        report("  BuildFontMap with the debug image", withImage);
        const double header = bestMs(runs, [&] {
            // A fresh buffer makes each run write from empty, with no disk time in the figure.
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            WriteFontMapHeader(buffer, 0, family, c.points, map);
        });
        report("  WriteFontMapHeader (to memory)", header);
        // The child gets the font file and not the family name, so it loads the font itself, and
        // that is part of the time.
        const double cli = bestMs(runs, [&] {
            QProcess process;
            process.start(tool, {QStringLiteral("-o"), dir.filePath(QStringLiteral("f.h")),
                                 testFontFile(c.file), QString::number(c.points)});
            // Catches a tool that did not start, ran over 60 seconds or reported an error. Without
            // this, a run that failed early could win as the best time.
            if (!process.waitForFinished(60000) || process.exitCode() != 0)
                qFatal("fontmap failed: %s", process.readAllStandardError().constData());
        });
        report("  fontmap tool, end to end", cli);
        std::printf("  cell %d x %d, %d rows kept, %d bytes per character\n", map.width,
                    map.rasterHeight, map.height, map.bytesPerChar);
    }
    return 0;
}
