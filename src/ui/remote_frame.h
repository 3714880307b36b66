#pragma once

#include <QGroupBox>

#include <functional>

class Notices;
class QCheckBox;
class QLabel;
class QLineEdit;
struct RemoteSettings;

// The frame of the setup page that switches the Hamlib (rigctld) server on
// and off and sets its address and port. A change takes effect at once.
class RemoteFrame : public QGroupBox {
  Q_OBJECT

 public:
  RemoteFrame(RemoteSettings& settings, Notices& notices, std::function<void()> apply,
              QWidget* parent);

  // What the server is doing, in words.
  void ShowState(bool listening, const QString& address, quint16 port, int clients);

 private:
  void AddressExit();
  void PortExit();

  RemoteSettings& settings_;
  Notices& notices_;
  std::function<void()> apply_;
  QCheckBox* enabled_box_ = nullptr;
  QLineEdit* address_edit_ = nullptr;
  QLineEdit* port_edit_ = nullptr;
  QLabel* state_label_ = nullptr;
};
