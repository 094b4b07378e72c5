#include "bintablepanel.h"

#include "common/logsink.h"
#include "common/qtnumbertext.h"
#include "common/ui/busycursor.h"
#include "common/ui/dialogs.h"
#include "common/ui/guard.h"
#include "controls.h"
#include "toolbox/core/bintable.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

BinTablePanel::BinTablePanel(Dialogs& dialogs, LogSink& log, QWidget* parent)
    : ToolPanel(QStringLiteral("Panel9"), QStringLiteral("Create a BIN File Table"), parent),
      dialogs_(dialogs), log_(log) {
    setObjectName(QStringLiteral("Panel1"));

    edtCol_ = newEdit(QStringLiteral("edtCol"), QStringLiteral("8"), this, 64);
    edtTab_ = newEdit(QStringLiteral("edtTab"), QStringLiteral("2"), this, 64);
    auto* counts = new QFormLayout;
    counts->setHorizontalSpacing(16);
    counts->addRow(newLabel(QStringLiteral("Label1"), QStringLiteral("Column Size"), this, edtCol_),
                   edtCol_);
    counts->addRow(newLabel(QStringLiteral("Label3"),
                            QStringLiteral("Number Tabs Beginning of Line"), this, edtTab_),
                   edtTab_);

    auto* widths = new QButtonGroup(this);
    rgByte_ = addRadio(widths, QStringLiteral("rgByte"), QStringLiteral("Byte"));
    rgWord_ = addRadio(widths, QStringLiteral("rgWord"), QStringLiteral("Word"));
    rgDword_ = addRadio(widths, QStringLiteral("rgDword"), QStringLiteral("DWord"));
    auto* formats = new QButtonGroup(this);
    rgVHDL_ = addRadio(formats, QStringLiteral("rgVHDL"), QStringLiteral("HEX - VHDL"));
    rgC_ = addRadio(formats, QStringLiteral("rgC"), QStringLiteral("HEX - C"));
    rgByte_->setChecked(true);
    rgVHDL_->setChecked(true);

    auto* options = new QGridLayout;
    options->setHorizontalSpacing(60);
    options->addWidget(rgByte_, 1, 0);
    options->addWidget(rgWord_, 2, 0);
    options->addWidget(rgDword_, 3, 0);
    options->addWidget(newLabel(QStringLiteral("Label2"), QStringLiteral("Format"), this), 0, 1);
    options->addWidget(rgVHDL_, 1, 1);
    options->addWidget(rgC_, 2, 1);
    options->setColumnStretch(2, 1);

    body()->addLayout(counts);
    body()->addSpacing(8);
    body()->addLayout(options);
    body()->addStretch(1);

    btnCreateTable_ = addBottomButton(QStringLiteral("btnCreateTable"), QStringLiteral("Create"));
    addButtonShortcut(btnCreateTable_, QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(btnCreateTable_, &QPushButton::clicked, this, &BinTablePanel::btnCreateTableClick);
}

QRadioButton* BinTablePanel::addRadio(QButtonGroup* group, const QString& name,
                                      const QString& caption) {
    auto* button = new QRadioButton(caption, this);
    button->setObjectName(name);
    group->addButton(button);
    return button;
}

void BinTablePanel::btnCreateTableClick() {
    const QString path = dialogs_.openFileName({});
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    TableOptions options;
    options.width = rgByte_->isChecked()   ? ElementWidth::Byte
                    : rgWord_->isChecked() ? ElementWidth::Word
                                           : ElementWidth::Dword;
    options.format = rgVHDL_->isChecked() ? TableFormat::Vhdl : TableFormat::C;
    options.columns = StrToIntDef(edtCol_->text(), 8);
    options.tabs = StrToIntDef(edtTab_->text(), 0);
    RunGuarded(dialogs_, [&] {
        // A large file takes seconds: the window shows how far it got and can stop it.
        TableSize written;
        {
            const BusyCursor busy(Qt::BusyCursor); // its progress window can still cancel
            const std::unique_ptr<ProgressView> progress = dialogs_.progress(
                QStringLiteral("Create a BIN File Table"),
                QStringLiteral("Writing the table of %1").arg(QFileInfo(path).fileName()));
            written = CreateTable(path, options, [&](uint64_t done, uint64_t total) {
                return progress->update(done, total);
            });
        }
        // The window says nothing else when a long run ends: the Report tells what it wrote.
        LogFmt(log_, clBlue, u"Table written: %s, %u elements of %d bits",
               {TableOutputPath(path), written.elements, 8 * int(options.width)});
        if (written.leftOver > 0)
            LogFmt(log_, clFuchsia, u"%u bytes at the end fill no element and are left out",
                   {written.leftOver});
    });
}
