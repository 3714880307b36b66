#pragma once

#include <QString>

#include <exception>

// A file the program tried to read could not be read; the message names the
// file and the reason. Nothing read from it has been used.
class FileReadError : public std::exception {
 public:
  FileReadError(QString path, QString reason) : path_(std::move(path)), reason_(std::move(reason)) {
    utf8_ = Message().toUtf8();
  }
  const QString& Path() const { return path_; }
  const QString& Reason() const { return reason_; }
  QString Message() const {
    return QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(path_, reason_);
  }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString path_;
  QString reason_;
  QByteArray utf8_;
};
