#include "convertwindow.h"

#include "common/ui/qtdialogs.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("flashimage"));

    QtDialogs dialogs;
    TfrmMain window(dialogs);
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
