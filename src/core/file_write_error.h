#pragma once

#include <QString>

#include <exception>

// A file the program tried to write could not be written; the message names
// the file and the reason. The old file, if any, is left whole.
class FileWriteError : public std::exception {
 public:
  FileWriteError(QString path, QString reason)
      : path_(std::move(path)), reason_(std::move(reason)) {
    utf8_ = Message().toUtf8();
  }
  const QString& Path() const { return path_; }
  const QString& Reason() const { return reason_; }
  QString Message() const {
    return QStringLiteral("Не удалось записать файл «%1»: %2").arg(path_, reason_);
  }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString path_;
  QString reason_;
  QByteArray utf8_;
};
