#include "windows/Unit5.h"

#include "bench/testrun.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "platform/core/files.h"
#include "report/datetimetext.h"
#include "report/reporttext.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <limits>

TfrmOtchet* frmOtchet = nullptr;

TfrmOtchet::TfrmOtchet() : Form(QStringLiteral("Отчет"), {290, 255}, Border::Dialog, TitleButtons::None)
{
    using platform::Memo;
    Label1 = new platform::Label(QStringLiteral("Ниже вы можете сделать пометку для этого отчета"), this, {8, 176});
    // Placeholder scores and date; the first activation writes them.
    memOtchet = new Memo(this, {8, 8, 273, 153}, report::reportLines(bench::RunResults{}, QString()),
                         Memo::ReadOnly | Memo::NoWrap);
    // Eleven lines fit the 153 pixels at the dialog font's own 11-pixel size.
    QFont reportFont = memOtchet->font();
    reportFont.setPixelSize(11);
    memOtchet->setFont(reportFont);
    btnSaveOtchet = new platform::Button(QStringLiteral("Сохранить отчет"), this, {8, 224, 97, 25});
    btnCloseOtchet = new platform::Button(QStringLiteral("ОК"), this, {208, 224, 75, 25});
    edtZam = new QLineEdit(this);
    edtZam->setGeometry(8, 192, 273, 21);
    edtZam->setMaxLength(std::numeric_limits<int>::max()); // the note is kept whole
    memH = new platform::LineBuffer(this, {304, 8, 273, 265}); // hidden, in the tab order
    setTabOrder(memOtchet, btnSaveOtchet);
    setTabOrder(btnSaveOtchet, btnCloseOtchet);
    setTabOrder(btnCloseOtchet, memH);
    setTabOrder(memH, edtZam);

    platform::onEvent(btnSaveOtchet, &QPushButton::clicked, this, [this] { btnSaveOtchetClick(); });
    platform::onEvent(btnCloseOtchet, &QPushButton::clicked, this, [this] { btnCloseOtchetClick(); });
}

void TfrmOtchet::activated(bool fromOwnWindow)
{
    if (fromOwnWindow)
        OnActicate();
}

// The results as they stand now, dated now.
void TfrmOtchet::OnActicate()
{
    memOtchet->setLines(report::reportLines(bench::runResults(), report::dateTimeText(clock(), regional)));
}

// The file holds the report and the note as they were when the button was
// pressed.
void TfrmOtchet::btnSaveOtchetClick()
{
    const QByteArray bytes = report::fileBytes(report::fileLines(memOtchet->lines(), edtZam->text()));
    const platform::dialogs::SaveRequest request{QStringLiteral("Текстовый документ (*.txt)"), QStringLiteral("txt"),
                                                 lastSavedPath};
    const QString path = platform::dialogs::saveFileName(this, request);
    if (path.isEmpty())
        return;
    lastSavedPath = path;
    platform::replaceWholeFile(path, bytes);
}

void TfrmOtchet::btnCloseOtchetClick()
{
    hide();
    enableOwner();
}

// The regional settings are read again when the system announces a change.
void TfrmOtchet::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        regional = QLocale::system();
    Form::changeEvent(event);
}

// No close box: a close key acts as "ОК".
void TfrmOtchet::closeRequested(QCloseEvent* event)
{
    event->ignore();
    btnCloseOtchetClick();
}
