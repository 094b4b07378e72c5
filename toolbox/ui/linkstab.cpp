#include "linkstab.h"

#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "common/ui/readablecolour.h"
#include "controls.h"
#include "toolbox/core/dirlink.h"
#include "toolpanel.h"

#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A coloured strip with white bold text that separates the link's two ends.
QLabel* newBand(const QString& name, const QString& caption, const QColor& background,
                QWidget* parent) {
    QLabel* band = newLabel(name, caption, parent);
    band->setFont(pixelFont(parent->font(), 16, true));
    band->setAlignment(Qt::AlignCenter);
    band->setMinimumHeight(28);
    // A label normally lets its parent show through; the Window colour set below is painted only
    // with this switched on.
    band->setAutoFillBackground(true);
    // palette() gives a copy, so the changed colours take effect only through setPalette. Starting
    // from the label's own palette keeps its other colours.
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(palette);
    return band;
}

QPushButton* newPickButton(const QString& name, QWidget* parent) {
    QPushButton* button = newButton(name, QStringLiteral("..."), parent);
    button->setFixedWidth(32);
    return button;
}

} // namespace

LinksTab::LinksTab(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    auto* panel = new ToolPanel(QStringLiteral("Panel30"),
                                QStringLiteral("Create a Symbolic Link from a Directory"), this);
    panel->setObjectName(QStringLiteral("Panel29"));
    panel->setFixedWidth(640);

    QLabel* note = newLabel(
        QStringLiteral("Label26"),
        QStringLiteral(
            "The symbolic link is created using the mklink utility of Windows 7 or higher"),
        panel);
    note->setFont(pixelFont(font(), 13, false));
    KeepReadable(note, QColor(0x00, 0x00, 0x80));

    edtDestName_ = newEdit(QStringLiteral("edtDestName"), {}, panel);
    edtDestDir_ = newEdit(QStringLiteral("edtDestDir"), {}, panel);
    edtOrgDir_ = newEdit(QStringLiteral("edtOrgDir"), {}, panel);
    QPushButton* btnLinkDest = newPickButton(QStringLiteral("btnLinkDest"), panel);
    QPushButton* btnLinkOrg = newPickButton(QStringLiteral("btnLinkOrg"), panel);

    setTabChain({edtDestName_, edtDestDir_, btnLinkDest, edtOrgDir_, btnLinkOrg});
    // The target box has no label of its own: the band above it says what it holds.
    edtOrgDir_->setAccessibleName(QStringLiteral("Directory Pointing"));
    btnLinkDest->setAccessibleName(QStringLiteral("Choose the location"));
    btnLinkOrg->setAccessibleName(QStringLiteral("Choose the directory pointed to"));

    auto* link = new QGridLayout;
    link->addWidget(newLabel(QStringLiteral("Label24"), QStringLiteral("Symbolic Link Name"), panel,
                             edtDestName_),
                    0, 0);
    link->addWidget(edtDestName_, 0, 1);
    link->addWidget(newLabel(QStringLiteral("Label25"), QStringLiteral("Location to Create"), panel,
                             edtDestDir_),
                    1, 0);
    link->addWidget(edtDestDir_, 1, 1);
    link->addWidget(btnLinkDest, 1, 2);

    auto* target = new QGridLayout;
    target->addWidget(edtOrgDir_, 0, 0);
    target->addWidget(btnLinkOrg, 0, 1);

    QVBoxLayout* body = panel->body();
    body->setSpacing(8);
    body->addWidget(note);
    body->addWidget(newBand(QStringLiteral("Panel34"), QString::fromUtf8("Link Simbólico"),
                            QColor(0x00, 0x00, 0xFF), panel));
    body->addLayout(link);
    body->addSpacing(6);
    body->addWidget(newBand(QStringLiteral("Panel32"), QStringLiteral("Directory Pointing"),
                            QColor(0x80, 0x00, 0x80), panel));
    body->addLayout(target);
    body->addStretch(1);
    QPushButton* create = panel->addBottomButton(QStringLiteral("btnCreatLink"),
                                                 QStringLiteral("Create Symbolic Link"));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->addWidget(panel, 0, Qt::AlignHCenter);
    page->addStretch(1);

    connect(btnLinkDest, &QPushButton::clicked, this, &LinksTab::btnLinkDestClick);
    connect(btnLinkOrg, &QPushButton::clicked, this, &LinksTab::btnLinkOrgClick);
    addButtonShortcut(create, QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(create, &QPushButton::clicked, this, &LinksTab::btnCreatLinkClick);
}

// A cancelled picker empties the box.
void LinksTab::btnLinkDestClick() {
    edtDestDir_->setText(
        dialogs_.existingDirectory(QString::fromUtf8("Diretório a ser Criado o Link Simbólico")));
}

void LinksTab::btnLinkOrgClick() {
    // As with the other picker, the result is stored unchecked, so cancelling clears a path typed
    // earlier and the create button then reports a missing field.
    edtOrgDir_->setText(dialogs_.existingDirectory(
        QString::fromUtf8("Apontar o Diretório para ser Criado o Link Simbólico")));
}

void LinksTab::btnCreatLinkClick() {
    const QString name = edtDestName_->text();
    const QString location = edtDestDir_->text();
    const QString target = edtOrgDir_->text();
    // An incomplete form gets its own message and ends here, before anything is attempted on disk.
    if (!LinkFieldsFilled(name, location, target)) {
        dialogs_.information(kLinkFieldsMissing);
        return;
    }
    // The method shows no message of its own once the link is made, and it leaves the boxes
    // filled, so a second link can be made by changing just one of them.
    RunGuarded(dialogs_, [&] { CreateDirectoryLink(name, location, target); });
}
