// Qt's own dialogs speak Russian with the program's application object, while
// the file errors keep their English reasons (tst_refdb checks those). The
// message boxes sit where the program's windows do.
#include "apptest.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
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

bool russianInstalled()
{
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm");
}

} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void theSaveDialogSpeaksRussian()
    {
        if (!russianInstalled())
            QSKIP("Qt's Russian translations are not installed (qt6-translations-l10n)");
        NextDialog next;
        next.watch();
        platform::dialogs::saveFileName(nullptr, {"Текстовый документ (*.txt)", "txt", "report.txt"});
        QVERIFY(next.fileDialog);
        QVERIFY2(next.buttons.contains("Сохранить"), qPrintable(next.buttons.join(", ")));
        QVERIFY2(next.buttons.contains("Отмена"), qPrintable(next.buttons.join(", ")));
    }

    void messageBoxButtonsSpeakRussian()
    {
        if (!russianInstalled())
            QSKIP("Qt's Russian translations are not installed (qt6-translations-l10n)");
        NextDialog next;
        next.watch();
        QMessageBox box(QMessageBox::NoIcon, "Brontel", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.exec();
        QCOMPARE(next.buttons, (QStringList{"Да", "Нет", "Отмена"}));
    }

    // Centred by the outer frame, as the windows are; a long text and a short
    // one, since the box takes its size from the text only as it is shown.
    void plainMessagesAreCentredByTheirFrame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QString("ОК?");
        QTest::newRow("long") << QString("слово ").repeated(60);
    }

    void plainMessagesAreCentredByTheirFrame()
    {
        QFETCH(QString, text);
        QRect frame;
        QRect desktop;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            frame = box->frameGeometry();
            desktop = box->screen()->geometry();
            box->close();
        });
        platform::dialogs::setHook(nullptr);
        platform::dialogs::showPlain(text);
        platform::dialogs::setHook([](const platform::dialogs::Shown& box) { apptest::shownBoxes().push_back(box); });
        QVERIFY(frame.isValid());
        QCOMPARE(frame.left(), (desktop.width() - frame.width()) / 2);
        QCOMPARE(frame.top(), (desktop.height() - frame.height()) / 2);
    }
};

BRONTEL_WINDOW_TEST(QtDialogsTest)
#include "tst_qtdialogs.moc"
