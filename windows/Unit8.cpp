#include "windows/Unit8.h"

#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "refdb/dbfile.h"
#include "refdb/factory.h"

TfrmBase0* frmBase0 = nullptr;

TfrmBase0::TfrmBase0() : Form(QStringLiteral("Brontel"), {298, 91}, Border::Dialog, TitleButtons::Close)
{
    using platform::Memo;
    Memo1 = new Memo(this, {16, 8, 273, 33},
                     {QStringLiteral("Удалить все ваши записи и вернуть базу данных к "),
                      QStringLiteral("первоначальному виду?")},
                     Memo::ReadOnly | Memo::Borderless | Memo::FaceColour | Memo::NoWrap);
    Button1 = new platform::Button(QStringLiteral("Да"), this, {24, 56, 75, 25});
    Button2 = new platform::Button(QStringLiteral("Отмена"), this, {192, 56, 75, 25});
    Memo2 = new platform::LineBuffer(this, {48, 184, 185, 89}); // hidden, in the tab order
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Memo2);
    platform::onEvent(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    platform::onEvent(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// A failed write skips the later steps: the window stays open and the main
// window disabled.
void TfrmBase0::Button1Click()
{
    refdb::restoreFactory(refdb::databasePath()); // a failed write throws: the steps after it are skipped
    hide();
    platform::dialogs::showPlain(QStringLiteral("Изменения вступят в силу только после перезапуска приложения!"));
    enableOwner();
}

void TfrmBase0::Button2Click()
{
    hide();
    enableOwner();
}

void TfrmBase0::FormClose()
{
    enableOwner();
}

void TfrmBase0::closeRequested(QCloseEvent*)
{
    FormClose();
}
