// "Экспорт в PDF..." (Ctrl+P) in "Сервис": the save dialog beside the list's file, every channel
// whatever the grids show, the question whether to open the PDF, and the PDF in the language of
// the interface. The text is read back with pdftotext where it is installed.

#include "Cp1251.h"
#include "DocumentTesting.h"
#include "PdfText.h"
#include "TApplication.h"
#include "TFileDialog.h"

#include <QDir>
#include <QKeySequence>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>

using namespace DocumentTesting;

Q_DECLARE_METATYPE(TAnswer)

namespace {

const QString SamplePath = QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds");

// Every channel name of the list, whatever the filters, in the table's order.
QStringList ChannelNames(TDM_QD_20& dm) {
    QStringList names;
    const TField& name = *dm.ChFields().prog_name;
    dm.ChannelTable.ForEachStoredRow(
        [&](const TStoredRow& row) { names << QString::fromStdString(Cp1251ToUtf8(row.Text(name))); });
    return names;
}

} // namespace

class DocumentPdfTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> f;
    std::unique_ptr<QTemporaryDir> dir;
    QStringList opened;

    TfrmMain& W() { return f->Window(); }
    TDM_QD_20& Dm() { return f->Dm(); }

    QString OpenSampleCopy() {
        const QString path = dir->filePath(QStringLiteral("sample.qds"));
        QFile::copy(SamplePath, path);
        W().OpenDocument(path);
        return path;
    }
    QString Export(TAnswer open = TAnswer::No) {
        const QString pdf = dir->filePath(QStringLiteral("list.pdf"));
        f->Dialogs().SaveAnswer = pdf;
        f->Dialogs().Answers = {open};
        QTest::keyClick(&W(), Qt::Key_P, Qt::ControlModifier);
        return pdf;
    }

private slots:
    void init() {
        f = std::make_unique<TWindowFixture>();
        f->Show();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        opened.clear();
        TfrmMain::FileOpener = [this](const QString& file) { opened << file; };
    }
    void cleanup() {
        TfrmMain::FileOpener = nullptr;
        f.reset();
        dir.reset();
    }

    void itemsInTheServiceMenu() {
        const QList<QAction*> items = W().ServiceMenu->actions();
        QVERIFY(items.contains(W().PdfExportItem));
        QVERIFY(items.contains(W().PdfBySatelliteItem));
        QCOMPARE(W().PdfExportItem->text(), QStringLiteral("Экспорт в PDF..."));
        QCOMPARE(W().PdfExportItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QVERIFY(W().PdfBySatelliteItem->isCheckable());
    }

    // Ctrl+P: the dialog proposes the list's name with .pdf beside it; the PDF is written, then
    // the user is asked whether to open it, and only a yes hands it to the desktop.
    void exportThenOffersToOpen_data() {
        QTest::addColumn<TAnswer>("answer");
        QTest::newRow("opened") << TAnswer::Yes;
        QTest::newRow("not opened") << TAnswer::No;
    }
    void exportThenOffersToOpen() {
        QFETCH(TAnswer, answer);
        const QString document = OpenSampleCopy();
        const QString pdf = Export(answer);
        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
        const TFileDialogOptions& request = f->Dialogs().SaveRequests.constFirst();
        QCOMPARE(request.Filter, QStringLiteral("Документы PDF (*.pdf)"));
        QCOMPARE(request.Title, QStringLiteral("Экспорт в PDF"));
        QCOMPARE(request.DefaultSuffix, QStringLiteral("pdf"));
        QCOMPARE(QDir::cleanPath(request.FileName), QDir::cleanPath(dir->filePath(QStringLiteral("sample.pdf"))));
        QVERIFY(FileBytes(pdf).startsWith("%PDF-"));
        QCOMPARE(f->Dialogs().Questions.size(), 1);
        QVERIFY2(f->Dialogs().Questions.constFirst().contains(QDir::toNativeSeparators(pdf)),
                 qPrintable(f->Dialogs().Questions.constFirst()));
        QCOMPARE(opened, answer == TAnswer::Yes ? QStringList{pdf} : QStringList());
        QVERIFY(f->Dialogs().Errors.isEmpty());
        // the list itself is untouched: its file, its name, nothing to save
        QCOMPARE(W().DocFileName, document);
        QVERIFY(!Dm().History().IsModified());
    }

    // Every channel of the list, TV and radio, whatever the switch, the tab and the selection
    // show; the grids stay as they were.
    void everyChannelWhateverTheGridsShow() {
        OpenSampleCopy();
        QTest::mouseClick(W().TBXToolbar3->widgetForAction(W().FilterItem), Qt::LeftButton);
        W().PageControl1->setCurrentIndex(1);
        TWindowFixture::ClickCell(*W().SatDBGrid, 1);
        const QStringList before = DocumentState(W(), Dm());
        const QString pdf = Export();
        QCOMPARE(DocumentState(W(), Dm()), before);
        const QStringList lines = PdfTextLines(pdf);
        if (lines.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: the PDF's text is not read back");
        const QString text = lines.join(QLatin1Char('\n'));
        QVERIFY(text.contains(QStringLiteral("Список каналов: sample.qds")));
        const QStringList names = ChannelNames(Dm());
        QVERIFY(names.size() > 10);
        for (const QString& name : names)
            QVERIFY2(text.contains(name), qPrintable(name));
    }

    // The paper speaks the interface's language.
    void inTheLanguageOfTheInterface() {
        OpenSampleCopy();
        W().EnglishItem->trigger();
        const QString pdf = Export();
        QVERIFY2(f->Dialogs().Questions.constFirst().startsWith(QStringLiteral("The channel list was written to")),
                 qPrintable(f->Dialogs().Questions.constFirst()));
        const QStringList lines = PdfTextLines(pdf);
        if (lines.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: the PDF's text is not read back");
        for (const QString& words : {QStringLiteral("Channel list: sample.qds"), QStringLiteral("TV Channels"),
                                     QStringLiteral("Radio Channels"), QStringLiteral("Page 1 of")})
            QVERIFY2(FindPdfLine(lines, 0, {words}) >= 0, qPrintable(words));
    }

    // "PDF по спутникам": a heading for each satellite that has channels.
    void groupedBySatellite() {
        OpenSampleCopy();
        W().PdfBySatelliteItem->trigger();
        const QString pdf = Export();
        const QStringList lines = PdfTextLines(pdf);
        if (lines.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: the PDF's text is not read back");
        int headings = 0;
        const TField& name = *Dm().SatFields().sat_name;
        Dm().SatelliteTable.ForEachStoredRow([&](const TStoredRow& row) {
            const QString satellite = QString::fromStdString(Cp1251ToUtf8(row.Text(name)));
            // a heading is a line of its own
            headings += std::any_of(lines.begin(), lines.end(),
                                    [&](const QString& line) { return line.trimmed() == satellite; });
        });
        QVERIFY(headings >= 2);
    }

    // A cancelled dialog writes nothing and asks nothing; a file that cannot be written goes to
    // the error box and leaves nothing behind.
    void cancelledOrRefused() {
        OpenSampleCopy();
        f->Dialogs().SaveAnswer.clear();
        W().PdfExportItem->trigger();
        QVERIFY(f->Dialogs().Questions.isEmpty());
        QVERIFY(QDir(dir->path()).entryList({QStringLiteral("*.pdf*")}).isEmpty());

        const QString nowhere = dir->filePath(QStringLiteral("no-such-folder/list.pdf"));
        f->Dialogs().SaveAnswer = nowhere;
        W().PdfExportItem->trigger();
        QCOMPARE(f->Dialogs().Errors.size(), 1);
        QVERIFY2(f->Dialogs().Errors.constFirst().startsWith(QStringLiteral("Не удалось создать файл «")),
                 qPrintable(f->Dialogs().Errors.constFirst()));
        QVERIFY(f->Dialogs().Questions.isEmpty());
        QVERIFY(!QFile::exists(nowhere));
        QVERIFY(opened.isEmpty());
    }

    // A name that is there already, the list itself typed as the PDF's name included, is asked
    // about first: Нет (the default) leaves the file as it was, Да replaces it.
    void existingFileIsAskedAbout_data() {
        QTest::addColumn<TAnswer>("answer");
        QTest::newRow("no: the list stays") << TAnswer::No;
        QTest::newRow("yes: replaced") << TAnswer::Yes;
    }
    void existingFileIsAskedAbout() {
        QFETCH(TAnswer, answer);
        const QString list = OpenSampleCopy();
        const QByteArray listBytes = FileBytes(list);
        f->Dialogs().SaveAnswer = list;
        f->Dialogs().Answers = {answer, TAnswer::No};
        W().PdfExportItem->trigger();
        QVERIFY(f->Dialogs().Questions.size() >= 1);
        QCOMPARE(f->Dialogs().Questions.constFirst(), QStringLiteral("Файл «sample.qds» уже существует. Заменить?"));
        QCOMPARE(f->Dialogs().Defaults.constFirst(), TAnswer::No);
        QVERIFY(f->Dialogs().Errors.isEmpty());
        if (answer == TAnswer::No) {
            QCOMPARE(f->Dialogs().Questions.size(), 1);
            QCOMPARE(FileBytes(list), listBytes);
        } else {
            QVERIFY(FileBytes(list).startsWith("%PDF-"));
        }
    }

    // A dialog whose name names no folder starts in the last folder a dialog chose, else in the
    // list's folder, else in the home folder: never in the program's working folder.
    void startsInAFolderOfTheUser() {
        TFileDialog::LastFolder.clear();
        W().TBXItem1->trigger(); // Open, cancelled
        QCOMPARE(f->Dialogs().OpenRequests.size(), 1);
        QCOMPARE(f->Dialogs().OpenRequests[0].Folder, QDir::homePath());
        QCOMPARE(f->Dialogs().OpenRequests[0].Title, QStringLiteral("Открыть список"));
        QCOMPARE(f->Dialogs().OpenRequests[0].Filter,
                 QStringLiteral("Списки DI-20 (*.qds);;Резервные копии списков (*.bak)"));

        OpenSampleCopy();
        W().TBXItem1->trigger();
        QCOMPARE(f->Dialogs().OpenRequests.size(), 2);
        QCOMPARE(f->Dialogs().OpenRequests[1].Folder, dir->path());

        QTemporaryDir other;
        f->Dialogs().FolderAnswer = other.path();
        W().CsvExportItem->trigger(); // a folder chosen
        W().TBXItem1->trigger();
        QCOMPARE(f->Dialogs().OpenRequests.size(), 3);
        QCOMPARE(f->Dialogs().OpenRequests[2].Folder, other.path());
        TFileDialog::LastFolder.clear();
    }
};

QDS_WINDOW_TEST_MAIN(DocumentPdfTest)
#include "DocumentPdfTest.moc"
