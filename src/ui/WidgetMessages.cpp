#include "ui/WidgetMessages.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace prg::ui {

namespace {

Messages* g_installed = nullptr;

QWidget* parentWindow() { return QApplication::activeWindow(); }

// A message of many lines (the account check lists one line per difference) would make a
// message box taller than the screen, its button out of reach: such a text is shown in a
// scrolling, read-only box of at most most of the screen, with the same icon and "Tamam".
void showLong(QMessageBox::Icon icon, const QString& text)
{
    QDialog box(parentWindow());
    box.setWindowTitle(QStringLiteral("PRG"));
    box.setObjectName(QStringLiteral("longMessage"));
    auto* layout = new QVBoxLayout(&box);
    auto* row = new QHBoxLayout;
    auto* iconLabel = new QLabel(&box);
    const QStyle::StandardPixmap pixmap = icon == QMessageBox::Warning    ? QStyle::SP_MessageBoxWarning
                                          : icon == QMessageBox::Critical ? QStyle::SP_MessageBoxCritical
                                                                          : QStyle::SP_MessageBoxInformation;
    const int iconSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    iconLabel->setPixmap(box.style()->standardIcon(pixmap, nullptr, &box).pixmap(iconSize, iconSize));
    iconLabel->setAlignment(Qt::AlignTop);
    row->addWidget(iconLabel);
    auto* view = new QPlainTextEdit(text, &box);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    row->addWidget(view, 1);
    layout->addLayout(row, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);

    const QScreen* screen = box.screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QFontMetrics fm(view->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int width = std::min(area.width() * 9 / 10, widest + iconSize + 140);
    const int height = std::min(area.height() * 8 / 10, fm.lineSpacing() * int(text.count(QLatin1Char('\n')) + 2) + 100);
    box.resize(std::max(width, 400), std::max(height, 200));
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    box.exec();
}

// More lines than this and a message goes into the scrolling box.
constexpr qsizetype kMostLinesInABox = 20;

void show(QMessageBox::Icon icon, const QString& text)
{
    if (text.count(QLatin1Char('\n')) >= kMostLinesInABox) {
        showLong(icon, text);
        return;
    }
    QMessageBox box(icon, QStringLiteral("PRG"), text, QMessageBox::Ok, parentWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    box.exec();
}

std::optional<QString> input(const QString& caption, const QString& label, const QString& initial, bool secret)
{
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(QStringLiteral("Tamam"));
    dialog.setCancelButtonText(QStringLiteral("İptal"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace

void WidgetMessages::inform(const QString& text) { show(QMessageBox::Information, text); }

void WidgetMessages::warn(const QString& text) { show(QMessageBox::Warning, text); }

bool WidgetMessages::ask(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("PRG"), text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    box.setDefaultButton(QMessageBox::Yes); // as the program always had it: Enter answers Yes
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> WidgetMessages::prompt(const QString& caption, const QString& label, const QString& initial)
{
    return input(caption, label, initial, false);
}

std::optional<QString> WidgetMessages::promptSecret(const QString& caption, const QString& label)
{
    return input(caption, label, QString(), true);
}

Messages& messages()
{
    static WidgetMessages widgets;
    return g_installed ? *g_installed : widgets;
}

Messages* installMessages(Messages* m)
{
    Messages* old = g_installed;
    g_installed = m;
    return old;
}

} // namespace prg::ui
