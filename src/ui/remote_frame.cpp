/*
 * Connects four widgets to a shared settings object. Each input handler writes the new value into
 * settings_ first and then calls apply_(), which takes no arguments, so the callback finds the
 * change already stored. The check box acts on every toggle, while the two edits wait for
 * editingFinished, and an entry that fails its check is replaced on screen by the stored value.
 * Status travels the other way: ShowState turns what it is told about the server into the label's
 * text.
 */
#include "ui/remote_frame.h"

#include "core/notices.h"
#include "remote/remote_settings.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

RemoteFrame::RemoteFrame(RemoteSettings& settings, Notices& notices, std::function<void()> apply,
                         QWidget* parent)
    : QGroupBox(QStringLiteral(" Удаленное управление (Hamlib rigctld) "), parent),
      settings_(settings),
      notices_(notices),
      apply_(std::move(apply)) {
  setObjectName(QStringLiteral("Remote_GroupBox"));
  enabled_box_ =
      new QCheckBox(QStringLiteral("Разрешить управление из программ Hamlib (rigctl, gpredict, "
                                   "WSJT-X)"),
                    this);
  enabled_box_->setObjectName(QStringLiteral("RemoteEnabled_CheckBox"));
  enabled_box_->setGeometry(10, 18, 400, 20);
  // Set before the connect below, so restoring a stored "on" does not run the handler and call
  // apply_() from inside the constructor.
  enabled_box_->setChecked(settings_.enabled);
  connect(enabled_box_, &QCheckBox::toggled, this, [this](bool on) {
    settings_.enabled = on;
    apply_();
  });

  auto* address_label = new QLabel(QStringLiteral("Адрес:"), this);
  address_label->setGeometry(10, 46, 44, 16);
  address_edit_ = new QLineEdit(settings_.address, this);
  address_edit_->setObjectName(QStringLiteral("RemoteAddress_Edit"));
  address_edit_->setGeometry(56, 43, 150, 21);
  address_edit_->setToolTip(
      QStringLiteral("127.0.0.1 - только этот компьютер; 0.0.0.0 - все компьютеры сети"));
  address_label->setBuddy(address_edit_);
  address_edit_->setAccessibleName(QStringLiteral("Адрес сервера Hamlib"));
  connect(address_edit_, &QLineEdit::editingFinished, this, &RemoteFrame::AddressExit);

  auto* port_label = new QLabel(QStringLiteral("Порт:"), this);
  port_label->setGeometry(220, 46, 36, 16);
  port_edit_ = new QLineEdit(QString::number(settings_.port), this);
  port_edit_->setObjectName(QStringLiteral("RemotePort_Edit"));
  port_edit_->setGeometry(258, 43, 60, 21);
  port_edit_->setValidator(new QIntValidator(0, 65535, port_edit_));
  port_label->setBuddy(port_edit_);
  port_edit_->setAccessibleName(QStringLiteral("Порт сервера Hamlib"));
  connect(port_edit_, &QLineEdit::editingFinished, this, &RemoteFrame::PortExit);

  state_label_ = new QLabel(this);
  state_label_->setObjectName(QStringLiteral("RemoteState_Label"));
  state_label_->setGeometry(10, 70, 405, 16);
  ShowState(false, QString(), 0, 0);
}

void RemoteFrame::AddressExit() {
  const QString text = address_edit_->text().trimmed();
  // Leaving the field with the same address, spaces around it aside, must not apply the settings
  // again.
  if (text == settings_.address)
    return;
  if (!RemoteSettings::IsValidAddress(text)) {
    notices_.ShowNotice(Notices::kWarning, RemoteSettings::BadAddressText(text));
    // setText does not emit editingFinished, so putting the old address back does not re-enter
    // this handler.
    address_edit_->setText(settings_.address);
    return;
  }
  settings_.address = text;
  apply_();
}

void RemoteFrame::PortExit() {
  const QString text = port_edit_->text().trimmed();
  // Parsed before the comparison with the stored port, so unusable text is reported in every case
  // and the comparison is between numbers.
  const std::optional<std::uint16_t> port = RemoteSettings::ParsePort(text);
  if (!port) {
    notices_.ShowNotice(Notices::kWarning, RemoteSettings::BadPortText(text));
    port_edit_->setText(QString::number(settings_.port));
    return;
  }
  if (*port == settings_.port)
    return;
  settings_.port = *port;
  apply_();
}

void RemoteFrame::ShowState(bool listening, const QString& address, quint16 port, int clients) {
  if (listening) {
    state_label_->setText(QStringLiteral("Сервер ждет подключений на %1:%2; клиентов: %3")
                              .arg(address)
                              .arg(port)
                              .arg(clients));
  } else {
    // Tells a server that is switched on but not listening from one the user has switched off; the
    // other arguments are not used here.
    state_label_->setText(settings_.enabled ? QStringLiteral("Сервер не запущен")
                                            : QStringLiteral("Сервер выключен"));
  }
  state_label_->setAccessibleName(state_label_->text());
}
