#pragma once

#include "core/bus_delay_timing.h"
#include "core/receiver_settings.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class MaskEdit;
class Notices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTabWidget;
class RadioGroup;
class SetupChecks;
struct PortSettings;

// The page "Настройка": the wiring of the receiver to the printer port and
// its parameters on the pages "Селектор", "LC72131", "Приемник" and
// "Дополнительно", and the port itself on "Порт". Every control holds one
// live setting: an edit goes into the settings at once (there is no apply
// step), and a change of the settings shows in the control.
class SetupPage : public QWidget {
  Q_OBJECT

 public:
  SetupPage(ReceiverSettings& settings, SetupChecks& checks, PortSettings& port, Notices& notices,
            QChar separator, QWidget* parent = nullptr);

  // Start-up: the limits in MHz into their fields. The fields are not
  // rewritten afterwards; the user's text stays as typed.
  void ShowLimits();

  // Leaving the fields that are checked on leaving.
  void IF1_MaskEditExit();
  void IF2_MaskEditExit();
  void MinMaxFreq_EditExit(QLineEdit* sender);
  // Opens the selector's protocol dialog over the main window.
  void KS_Protocol_ButtonClick();

  QTabWidget& SetupPageControl() { return *page_control_; }
  // The page "Порт"; its lower part is free for more connection settings.
  QWidget& PortSheet() { return *port_sheet_; }
  const BusDelayTiming& DelayTiming() const { return timing_; }

 private:
  QWidget* AddPage(const char* object_name, const QString& caption);
  void BuildSelectorPage(QWidget* page);
  void BuildSynthesizerPage(QWidget* page);
  void BuildReceiverPage(QWidget* page);
  void BuildMiscPage(QWidget* page);
  void BuildPortPage(QWidget* page);

  // Live bindings: the control writes the setting as the user edits it and
  // follows every change of it.
  void Bind(RadioGroup* group, Setting id);
  void Bind(QComboBox* box, Setting id);
  void Bind(QCheckBox* box, Setting id);
  void Bind(MaskEdit* edit, Setting id);
  void Bind(QSlider* slider, Setting id);
  void OnChange(Setting id, std::function<void()> refresh);
  void Refresh(Setting id);

  void ShowPortBackend();
  void BaseExit();
  void ChooseTraceFile();

  ReceiverSettings& settings_;
  SetupChecks& checks_;
  PortSettings& port_;
  Notices& notices_;
  QChar separator_;
  BusDelayTiming timing_;
  std::vector<std::pair<Setting, std::function<void()>>> refreshers_;

  QTabWidget* page_control_ = nullptr;
  QWidget* port_sheet_ = nullptr;
  MaskEdit* if1_edit_ = nullptr;
  MaskEdit* if2_edit_ = nullptr;
  QLineEdit* min_edit_ = nullptr;
  QLineEdit* max_edit_ = nullptr;
  QLabel* delay_time_label_ = nullptr;
  RadioGroup* backend_group_ = nullptr;
  QLineEdit* device_edit_ = nullptr;
  QLineEdit* base_edit_ = nullptr;
  QLineEdit* trace_edit_ = nullptr;
};
