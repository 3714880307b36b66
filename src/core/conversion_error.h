#pragma once

#include <QString>

#include <exception>

// A text that should hold a number does not. Handlers that expect it catch it;
// anything else reaches the application's top-level error box, and the program
// goes on.
class ConversionError : public std::exception {
 public:
  explicit ConversionError(QString message) : message_(std::move(message)) {
    utf8_ = message_.toUtf8();
  }
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

  static ConversionError NotAReal(const QString& text);
  static ConversionError NotAnInteger(const QString& text);

 private:
  QString message_;
  QByteArray utf8_;
};
