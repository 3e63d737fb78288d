/*
 * Takes a name and appends it, with the scores of the last run, to the database as a new record.
 * The click first checks the name and the run's state, then builds the record, writes it and hides
 * the window. Both outcomes of the check end by enabling the owner, as does the close box.
 */
#include "windows/Unit6.h"

#include "bench/testrun.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "refdb/append.h"
#include "refdb/dbfile.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <limits>

TfrmAdd* frmAdd = nullptr;

TfrmAdd::TfrmAdd() : Form(QStringLiteral("Добавить результат"), {258, 145}, Border::Dialog, TitleButtons::Close)
{
    using platform::Memo;
    edtAdd = new QLineEdit(this);
    edtAdd->setGeometry(16, 112, 145, 21);
    edtAdd->setMaxLength(std::numeric_limits<int>::max()); // the name is kept whole
    btnAdd = new platform::Button(QStringLiteral("Добавить"), this, {168, 110, 75, 25});
    Memo1 = new Memo(this, {16, 8, 233, 97},
                     {QStringLiteral("Здесь вы можете добавить свой результат в "),
                      QStringLiteral("базу данных программы, чтобы позднее "),
                      QStringLiteral("сравнить, по графикам, например \"до "),
                      QStringLiteral("разгона\" и \"после разгона\". "), QString(),
                      QStringLiteral("Добавляйте свой результат только после "), QStringLiteral("тестирования!")},
                     Memo::ReadOnly | Memo::Borderless | Memo::FaceColour);
    // Its left edge, 352, lies beyond the window's width of 258.
    Memo2 = new platform::LineBuffer(this, {352, 8, 185, 129}); // hidden, in the tab order
    setTabOrder(edtAdd, btnAdd);
    setTabOrder(btnAdd, Memo1);
    setTabOrder(Memo1, Memo2);
    platform::onEvent(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
}

// A refusal leaves the window open; a failed write skips the later steps,
// so the main window stays disabled until the window is closed.
void TfrmAdd::btnAddClick()
{
    const bench::RunResults& results = bench::runResults();
    const QString name = edtAdd->text();
    // The check comes before the database is touched, so a refused name or an unfinished run
    // writes nothing. The refusal is in scope for the whole if, which lets its message be chosen
    // from the same value.
    if (const refdb::Refusal refusal = refdb::checkNewRecord(name, results.AllTestsDone);
        refusal != refdb::Refusal::None) {
        platform::dialogs::showPlain(refdb::refusalMessage(refusal));
    } else {
        const QStringList record =
            refdb::recordLines(name, refdb::storedScores(results.TotalScore, results.TestScore));
        // A failed write throws: the steps after it are skipped.
        refdb::appendRecord(refdb::databasePath(), record);
        hide();
        platform::dialogs::showPlain(QStringLiteral("Новая запись появится только после перезапуска приложения!"));
    }
    // Reached after a refusal too: the main window is then enabled while this one is still open
    // with the typed name.
    enableOwner();
}

void TfrmAdd::FormClose()
{
    enableOwner();
}

// The event is not ignored here, unlike in the windows without a close box, so the close goes
// ahead and FormClose has no need to hide.
void TfrmAdd::closeRequested(QCloseEvent*)
{
    FormClose();
}
