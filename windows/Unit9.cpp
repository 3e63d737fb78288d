/*
 * Shows a banner picture above a read-only text. The window has no button of its own: the close
 * box leads through closeRequested to FormClose, which enables the owner.
 */
#include "windows/Unit9.h"

#include "platform/core/version.h"
#include "platform/gui/controls.h"
#include "resources/pictures.h"

TfrmInfo* frmInfo = nullptr;

TfrmInfo::TfrmInfo() : Form(QStringLiteral("Информация"), {363, 280}, Border::Dialog, TitleButtons::Close)
{
    using platform::Memo;
    Image1 = new platform::Picture(this, {0, 0, 369, 137}, resources::aboutBanner(), platform::Picture::Mode::Natural);
    // The box ends at 144 + 145 = 289, 9 pixels below the window's height of 280, so the last line
    // needs the smaller font set below.
    Memo1 = new Memo(this, {8, 144, 345, 145},
                     {QStringLiteral("Brontel"), QStringLiteral("Команда разработчиков Brontel"), QString(),
                      QStringLiteral("По вопросам и предложениям обращяйтесь по:"),
                      QStringLiteral("E-mail: ") + platform::contactAddress(),
                      QStringLiteral("Мессенджер: brontel@chat.example.org"), QString(),
                      QStringLiteral("Последние версии программы и обновления: https://brontel.example.org"),
                      QString(), QStringLiteral("2004 г.")},
                     Memo::ReadOnly | Memo::Borderless | Memo::FaceColour);
    // Ten lines in a box the window clips: a tighter line keeps the year in view.
    QFont tighter = Memo1->font();
    tighter.setPixelSize(11);
    Memo1->setFont(tighter);
}

void TfrmInfo::FormClose()
{
    enableOwner();
}

// The event stays accepted, so the window closes without a call to hide.
void TfrmInfo::closeRequested(QCloseEvent*)
{
    FormClose();
}
