#include "reporting/screens/ReportTemplateEditor.h"

#include "reporting/Report.h"
#include "reporting/ReportError.h"
#include "reporting/ReportSamples.h"
#include "reporting/screens/ReportPageView.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace prg::reporting {

namespace {
constexpr int kSampleRows = 40;
constexpr int kCheckDelayMs = 400;
} // namespace

ReportTemplateEditor::ReportTemplateEditor(const QString& path, QWidget* parent)
    : QDialog(parent)
    , m_path(path)
    , m_text(new QPlainTextEdit)
    , m_view(new ReportPageView)
    , m_page(new QSpinBox)
    , m_pages(new QLabel)
    , m_messages(new QListWidget)
    , m_delay(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Rapor Şablonu Düzenle - %1").arg(QFileInfo(path).fileName()));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1280, 820);

    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setTabStopDistance(m_text->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);

    auto* previewPane = new QWidget;
    auto* previewLayout = new QVBoxLayout(previewPane);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(QStringLiteral("Örnek verilerle önizleme, sayfa")));
    pageRow->addWidget(m_page);
    pageRow->addWidget(m_pages);
    pageRow->addStretch();
    previewLayout->addLayout(pageRow);
    previewLayout->addWidget(m_view, 1);
    m_view->setZoom(0.75);

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(m_text);
    split->addWidget(previewPane);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto* vertical = new QSplitter(Qt::Vertical);
    vertical->addWidget(split);
    vertical->addWidget(m_messages);
    vertical->setStretchFactor(0, 5);
    vertical->setStretchFactor(1, 1);

    auto* save = new QPushButton(QStringLiteral("Kaydet"));
    auto* close = new QPushButton(QStringLiteral("Kapat"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vertical, 1);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &ReportTemplateEditor::save);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, &ReportTemplateEditor::save);
    m_delay->setSingleShot(true);
    m_delay->setInterval(kCheckDelayMs);
    connect(m_delay, &QTimer::timeout, this, &ReportTemplateEditor::check);
    connect(m_text, &QPlainTextEdit::textChanged, m_delay, qOverload<>(&QTimer::start));
    connect(m_page, &QSpinBox::valueChanged, this, [this](int v) { m_view->setPage(v - 1); });

    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        setText(QString::fromUtf8(f.readAll()));
    } else {
        showMessages({QStringLiteral("Dosya okunamadı: %1\n%2").arg(path, f.errorString())}, {});
    }
}

ReportTemplateEditor::~ReportTemplateEditor() = default;

QString ReportTemplateEditor::text() const { return m_text->toPlainText(); }

void ReportTemplateEditor::setText(const QString& text)
{
    m_text->setPlainText(text);
    m_text->document()->setModified(false);
    m_delay->stop();
    check();
}

bool ReportTemplateEditor::isModified() const { return m_text->document()->isModified(); }

const ReportDocument* ReportTemplateEditor::preview() const { return m_view->document(); }

QStringList ReportTemplateEditor::messages() const
{
    QStringList out;
    for (int i = 0; i < m_messages->count(); ++i)
        out << m_messages->item(i)->text();
    return out;
}

void ReportTemplateEditor::showMessages(const QStringList& errors, const QStringList& warnings)
{
    m_messages->clear();
    for (const QString& e : errors) {
        auto* item = new QListWidgetItem(QStringLiteral("Hata: ") + e, m_messages);
        item->setForeground(Qt::darkRed);
    }
    for (const QString& w : warnings)
        new QListWidgetItem(QStringLiteral("Uyarı: ") + w, m_messages);
    if (errors.isEmpty() && warnings.isEmpty())
        new QListWidgetItem(QStringLiteral("Şablon geçerli."), m_messages);
}

bool ReportTemplateEditor::check()
{
    m_delay->stop();
    const QString title = QFileInfo(m_path).fileName();
    try {
        const auto tmpl = ReportTemplate::parse(text().toUtf8(), title, QFileInfo(m_path).absolutePath());
        Report report(tmpl);
        report.setData(sampleRows(*tmpl, kSampleRows));
        if (tmpl->subdetail())
            report.setData(tmpl->subdetail()->dataSet, sampleRows(*tmpl, kSampleRows * 3, true));
        for (int i = 0; i < tmpl->dataNames().size(); ++i)
            report.setData(tmpl->dataNames().at(i), sampleDataRows(*tmpl, i, 3));
        report.setValues(sampleValues(*tmpl));
        auto doc = std::make_shared<const ReportDocument>(report.layout());
        const int page = m_view->page();
        m_view->setDocument(doc);
        m_view->setPage(page);
        const QSignalBlocker block(m_page);
        m_page->setRange(1, std::max(1, doc->pageCount()));
        m_page->setValue(m_view->page() + 1);
        m_pages->setText(QStringLiteral("/ %1").arg(doc->pageCount()));
        showMessages({}, tmpl->warnings());
        return true;
    } catch (const ReportError& e) {
        // The last good preview stays in view while the text is being mended.
        showMessages({e.message()}, {});
        return false;
    }
}

bool ReportTemplateEditor::save()
{
    if (!check()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Şablonda hata var; dosya kaydedilmedi.\n\n%1").arg(messages().join(QLatin1Char('\n'))));
        return false;
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text().toUtf8()) < 0 || !f.commit()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Dosya kaydedilemedi: %1\n%2").arg(m_path, f.errorString()));
        return false;
    }
    m_text->document()->setModified(false);
    return true;
}

void ReportTemplateEditor::closeEvent(QCloseEvent* event)
{
    if (isModified()) {
        const auto answer = QMessageBox::question(this, windowTitle(), QStringLiteral("Değişiklikler kaydedilsin mi?"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace prg::reporting
