#include "ui/WidgetMessages.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace prg::ui {

namespace {

Messages* g_installed = nullptr;

QWidget* parentWindow() { return QApplication::activeWindow(); }

void show(QMessageBox::Icon icon, const QString& text)
{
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
