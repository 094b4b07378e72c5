// The floor of a program's --help and --version: a process that exits at once. Built
// three times: linked to the Qt libraries of the two windows (Widgets), to those of
// fontmap (Gui), and to none. The constructor below, never run, makes the linker keep
// them.
#if defined(EXIT_AT_ONCE_WIDGETS)
#include <QApplication>
using Application = QApplication;
#elif defined(EXIT_AT_ONCE_GUI)
#include <QGuiApplication>
using Application = QGuiApplication;
#endif

int main(int argc, char* argv[]) {
#if defined(EXIT_AT_ONCE_WIDGETS) || defined(EXIT_AT_ONCE_GUI)
    if (argc < 0)
        Application app(argc, argv);
#else
    (void)argc;
    (void)argv;
#endif
    return 0;
}
