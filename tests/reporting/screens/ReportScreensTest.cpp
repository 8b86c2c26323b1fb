// The report windows: the template chooser, the template editor, the preview and
// ReportTemplateLoad, driven as a user drives them.
#include "ReportTestSupport.h"

#include "support/TestDatabase.h"

#include "foundation/Session.h"
#include "reporting/ChosenTemplate.h"
#include "reporting/screens/ReportPreview.h"
#include "reporting/screens/ReportTemplateEditor.h"
#include "reporting/screens/ReportTemplateLoad.h"
#include "reporting/screens/Tfrm_freeMainForm.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace prg;
using namespace prg::reporting;

namespace {

// Once the next modal window is up, hands it to `inspect` and closes it.
void onNextModal(std::function<void(QWidget*)> inspect)
{
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, before, inspect] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == before)
            return;
        timer->stop();
        timer->deleteLater();
        inspect(w);
        w->close();
    });
    timer->start();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kSmallTemplate = R"(<report>
  <page size="A5" margins="10"/>
  <band type="title" height="12"><text name="SIRKETUNVANI" x="0" y="0" width="120" height="6" bold="true"/></band>
  <band type="detail" height="6"><text name="U" x="0" y="0" width="60" height="6">[USERNAME]</text></band>
</report>)";

// Clicks the row of `name` in the chooser's file list once the folder has been read.
void clickFile(Tfrm_freeMainForm& form, const QString& name)
{
    QListView* list = form.fileList();
    QAbstractItemModel* model = list->model();
    QModelIndex found;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
            const QModelIndex i = model->index(r, 0, list->rootIndex());
            if (i.data().toString() == name)
                found = i;
        }
        return found.isValid();
    }));
    list->scrollTo(found);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found).center());
}

} // namespace

TEST(TemplateChooser, SecStoresTheSelectedPathAndKapatKeepsTheEarlierChoice)
{
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("kasa.frf")), kSmallTemplate);
    writeFile(QDir(dir.path()).filePath(QStringLiteral("fatura2.frf")), kSmallTemplate);
    writeFile(QDir(dir.path()).filePath(QStringLiteral("BIRIM.txt")), "ADET\n");
    setChosenTemplate(QStringLiteral("/onceki/carihareket2.frf"));
    {
        Tfrm_freeMainForm form(dir.path());
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Rapor   Sec - Düzenle - Oluştur"));
        EXPECT_EQ(form.chooseButton()->text(), QStringLiteral(" S e c"));
        EXPECT_EQ(form.editButton()->text(), QStringLiteral("D ü z e n l e"));
        EXPECT_EQ(form.closeButton()->text(), QStringLiteral(" K a p a t"));
        QListView* list = form.fileList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 2; })); // templates only

        // Nothing selected: " S e c" is disabled and does nothing.
        EXPECT_FALSE(form.chooseButton()->isEnabled());
        EXPECT_FALSE(form.editButton()->isEnabled());
        QTest::mouseClick(form.chooseButton(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(chosenTemplate(), QStringLiteral("/onceki/carihareket2.frf"));

        // " K a p a t" closes and keeps the template chosen before, even after a selection.
        clickFile(form, QStringLiteral("kasa.frf"));
        EXPECT_TRUE(form.chooseButton()->isEnabled());
        QTest::mouseClick(form.closeButton(), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(chosenTemplate(), QStringLiteral("/onceki/carihareket2.frf"));
    }
    {
        Tfrm_freeMainForm form(dir.path());
        form.show();
        clickFile(form, QStringLiteral("fatura2.frf"));
        const QString full = QDir(dir.path()).filePath(QStringLiteral("fatura2.frf"));
        EXPECT_EQ(form.selectedPath(), full);
        EXPECT_EQ(form.findChild<QStatusBar*>()->currentMessage(), QDir::toNativeSeparators(full));
        QTest::mouseClick(form.chooseButton(), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(chosenTemplate(), full);
    }
    clearChosenTemplate();
    EXPECT_TRUE(chosenTemplate().isEmpty());
}

TEST(TemplateChooser, DuzenleOpensTheSelectedTemplateInTheEditor)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("kasa.frf"));
    writeFile(path, kSmallTemplate);
    Tfrm_freeMainForm form(dir.path());
    form.show();
    clickFile(form, QStringLiteral("kasa.frf"));
    QString opened;
    onNextModal([&](QWidget* w) {
        if (auto* editor = qobject_cast<ReportTemplateEditor*>(w))
            opened = editor->path();
    });
    QTest::mouseClick(form.editButton(), Qt::LeftButton);
    EXPECT_EQ(opened, path);
    EXPECT_TRUE(form.isVisible()); // the chooser stays open for a choice afterwards
}

TEST(TemplateEditor, PreviewsOverSampleRowsAndSavesOnlyAValidTemplate)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("liste.frf"));
    const QByteArray original = R"(<report>
  <page size="A4" margins="15"/>
  <band type="title" height="12"><text name="SIRKETUNVANI" x="0" y="0" width="120" height="6"/></band>
  <group expression="CARIUNVAN">
    <band type="footer" height="6"><text name="GT" x="0" y="0" width="60" height="6" format="#,###.00">[SUM(BORC)]</text></band>
  </group>
  <band type="detail" height="6">
    <text name="CARI" x="0" y="0" width="60" height="6">[CARIUNVAN]</text>
    <text name="TARIH" x="60" y="0" width="30" height="6">[ISLEMTARIHI]</text>
    <text name="BORC" x="90" y="0" width="30" height="6" format="#,###.00">[BORC]</text>
  </band>
</report>)";
    writeFile(path, original);
    ReportTemplateEditor editor(path);
    editor.show();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Rapor Şablonu Düzenle - liste.frf"));
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(editor.messages(), QStringList({QStringLiteral("Şablon geçerli.")}));
    ASSERT_NE(editor.preview(), nullptr);
    // Made-up rows: texts that change every fourth row (groups show), dates, numbers.
    EXPECT_EQ(test::textsOf(*editor.preview(), QStringLiteral("SIRKETUNVANI")), QStringList({QStringLiteral("«SIRKETUNVANI»")}));
    const QStringList names = test::textsOf(*editor.preview(), QStringLiteral("CARI"));
    EXPECT_EQ(names.mid(0, 5), QStringList({"CARIUNVAN 1", "CARIUNVAN 1", "CARIUNVAN 1", "CARIUNVAN 1", "CARIUNVAN 2"}));
    EXPECT_EQ(test::textsOf(*editor.preview(), QStringLiteral("TARIH")).first(), QStringLiteral("01.01.2026"));
    EXPECT_EQ(test::textsOf(*editor.preview(), QStringLiteral("BORC")).first(), QStringLiteral("1.234,50"));
    EXPECT_EQ(test::textsOf(*editor.preview(), QStringLiteral("GT")).size(), 10);

    // Typing a fault: the live check reports it with its line after a pause; saving refuses.
    auto* text = editor.findChild<QPlainTextEdit*>();
    QTextCursor c(text->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("<fazla>"));
    EXPECT_TRUE(editor.isModified());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.messages().value(0).startsWith(QStringLiteral("Hata: liste.frf, satır")); }, 3000))
        << editor.messages().join('\n').toStdString();
    QString refusal;
    onNextModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            refusal = box->text();
    });
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Şablonda hata var; dosya kaydedilmedi."))) << refusal.toStdString();
    EXPECT_EQ(readFile(path), original);

    // A valid change is previewed and written.
    QString changed = QString::fromUtf8(original);
    changed.replace(QStringLiteral("width=\"60\" height=\"6\">[CARIUNVAN]"), QStringLiteral("width=\"60\" height=\"6\">Cari: [CARIUNVAN]"));
    text->selectAll();
    text->insertPlainText(changed);
    ASSERT_TRUE(editor.check());
    EXPECT_EQ(test::textsOf(*editor.preview(), QStringLiteral("CARI")).first(), QStringLiteral("Cari: CARIUNVAN 1"));
    EXPECT_TRUE(editor.save());
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(QString::fromUtf8(readFile(path)), changed);
}

TEST(ReportPreviewWindow, PagesZoomPrintAndPdf)
{
    Report r = test::reportFromXml(QStringLiteral(R"(<report><page width="100" height="45" margins="5"/>
        <band type="detail" height="10"><text name="D" x="0" y="0" width="90" height="10">[ACIKLAMA]</text></band>
        <band type="pageFooter" height="5"><text x="0" y="0" width="90" height="5">Sayfa [PAGE] / [PAGES]</text></band></report>)"),
                                   QStringLiteral("liste.frf"));
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 8; ++i)
        rows.push_back({QStringLiteral("Satır %1").arg(i)});
    r.setData(valuesDataSet({QStringLiteral("ACIKLAMA")}, rows));
    ReportPreview preview(r.layout());
    preview.show();
    QApplication::setActiveWindow(&preview);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    ASSERT_EQ(preview.document().pageCount(), 3);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("liste.frf"));
    EXPECT_EQ(preview.currentPage(), 0);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 1);
    QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview.currentPage(), 2);
    QTest::keyClick(&preview, Qt::Key_PageDown); // stays on the last page
    EXPECT_EQ(preview.currentPage(), 2);
    QTest::keyClick(&preview, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview.currentPage(), 0);
    preview.setZoom(2.0);
    EXPECT_DOUBLE_EQ(preview.zoom(), 2.0);

    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("liste.pdf"));
    EXPECT_TRUE(preview.saveAsPdf(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));

    // Printing pages 2 to 3 on a printer that writes a file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = QDir(dir.path()).filePath(QStringLiteral("yazici.pdf"));
    printer.setOutputFileName(printed);
    ASSERT_TRUE(printDocument(preview.document(), printer, 2, 3));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
    text.waitForFinished();
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_FALSE(out.contains(QStringLiteral("Satır 1\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("Satır 4"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Sayfa 3 / 3")));
}

TEST(ReportTemplateLoadForScreens, AMissingTemplateShowsTheErrorAndNoPreview)
{
    QTemporaryDir dir;
    QString shown;
    onNextModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            shown = box->text();
        else
            shown = QStringLiteral("not a message: ") + w->metaObject()->className();
    });
    EXPECT_FALSE(ReportTemplateLoad(nullptr, dir.path(), QStringLiteral("kasa.frf"), valuesDataSet({QStringLiteral("A")}, {})));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Rapor dosyası açılamadı: "))) << shown.toStdString();
}

TEST(ReportTemplateLoadForScreens, TheChosenFullPathIsPreviewedTitledWithItsFileName)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("kasa.frf"));
    writeFile(path, kSmallTemplate);
    QString title;
    QStringList names, users;
    onNextModal([&](QWidget* w) {
        if (auto* preview = qobject_cast<ReportPreview*>(w)) {
            title = preview->windowTitle();
            names = test::textsOf(preview->document(), QStringLiteral("SIRKETUNVANI"));
            users = test::textsOf(preview->document(), QStringLiteral("U"));
        }
    });
    ReportValues values;
    values.append(QStringLiteral("SIRKETUNVANI"), QStringLiteral("ÖRNEK A.Ş.")).append(QStringLiteral("Memo24"), QStringLiteral("yok"));
    // A full path, as the chooser gives it, is read from its own folder.
    EXPECT_TRUE(ReportTemplateLoad(nullptr, QStringLiteral("/baska/bir/klasor"), path,
                                   valuesDataSet({QStringLiteral("USERNAME")}, {{QStringLiteral("ALİ")}, {QStringLiteral("VELİ")}}), values));
    EXPECT_EQ(title, QStringLiteral("kasa.frf"));
    EXPECT_EQ(names, QStringList({QStringLiteral("ÖRNEK A.Ş.")}));
    EXPECT_EQ(users, QStringList({QStringLiteral("ALİ"), QStringLiteral("VELİ")}));
}

class ReportTemplateLoadOverQuery : public test::DatabaseTest {};

TEST_F(ReportTemplateLoadOverQuery, RowsOfABoundQueryWithTheCompanyTitle)
{
    writeFile(folder().file(QStringLiteral("kullanici.frf")), kSmallTemplate);
    SignInContext context;
    context.companyCode = test::kCompany;
    context.companyTitle = QStringLiteral("PERGEL YAZILIM TİC. LTD. ŞTİ.");
    const Session session(db(), context, Settings(folder().path()));
    QStringList names, users;
    onNextModal([&](QWidget* w) {
        if (auto* preview = qobject_cast<ReportPreview*>(w)) {
            names = test::textsOf(preview->document(), QStringLiteral("SIRKETUNVANI"));
            users = test::textsOf(preview->document(), QStringLiteral("U"));
        }
    });
    EXPECT_TRUE(ReportTemplateLoad(nullptr, session, QStringLiteral("kullanici.frf"),
                                   QStringLiteral("select USERNAME from ELEMANLAR where KULLANICI_KODU = ?"), {3}));
    EXPECT_EQ(names, QStringList({QStringLiteral("PERGEL YAZILIM TİC. LTD. ŞTİ.")}));
    EXPECT_EQ(users, QStringList({QStringLiteral("PERGEL")}));

    // A query the database refuses: its message, and no preview.
    QString shown;
    onNextModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            shown = box->text();
    });
    EXPECT_FALSE(ReportTemplateLoad(nullptr, session, QStringLiteral("kullanici.frf"), QStringLiteral("select USERNAME from YOKTABLO")));
    EXPECT_TRUE(shown.contains(QStringLiteral("YOKTABLO"))) << shown.toStdString();
}
