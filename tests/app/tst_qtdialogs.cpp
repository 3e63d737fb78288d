// Qt's own dialogs speak Russian with the program's application object, while
// the file errors keep their English reasons (tst_refdb checks those).
#include "apptest.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>

namespace {

// Once the next modal dialog is up: the texts of its visible buttons without
// their mnemonics, and whether it is a file dialog; then it is closed.
struct NextDialog {
    QStringList buttons;
    bool fileDialog = false;

    void watch()
    {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            fileDialog = qobject_cast<QFileDialog*>(dialog) != nullptr;
            for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->isVisible() && !button->text().isEmpty())
                    buttons << QString(button->text()).remove(u'&');
            buttons.sort();
            dialog->reject();
        });
    }
};

} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm"))
            QSKIP("Qt's Russian translations are not installed (qt6-translations-l10n)");
    }

    void theSaveDialogSpeaksRussian()
    {
        NextDialog next;
        next.watch();
        platform::dialogs::saveFileName(nullptr, {"Текстовый документ (*.txt)", "txt", "report.txt"});
        QVERIFY(next.fileDialog);
        QVERIFY2(next.buttons.contains("Сохранить"), qPrintable(next.buttons.join(", ")));
        QVERIFY2(next.buttons.contains("Отмена"), qPrintable(next.buttons.join(", ")));
    }

    void messageBoxButtonsSpeakRussian()
    {
        NextDialog next;
        next.watch();
        QMessageBox box(QMessageBox::NoIcon, "Brontel", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.exec();
        QCOMPARE(next.buttons, (QStringList{"Да", "Нет", "Отмена"}));
    }
};

BRONTEL_WINDOW_TEST(QtDialogsTest)
#include "tst_qtdialogs.moc"
