/*
 * Reads whole files and replaces them by way of a temporary file, turning errno values into the
 * Russian reasons that the exceptions carry. Read opens first and then examines the open
 * descriptor before it collects bytes up to the end of the file. Write keeps a strict order:
 * create the temporary file, set its mode, write, sync, close, rename, sync the folder. Until the
 * rename succeeds, an error only costs the temporary file. Descriptor closes the file on the paths
 * that leave early.
 */
#include "core/safe_file.h"

#include "core/file_read_error.h"
#include "core/file_write_error.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reasons that read the same whichever way the file was used.
QString CommonReason(int error) {
  switch (error) {
    case ENOSPC:
      return QStringLiteral("на диске нет свободного места");
    case EDQUOT:
      return QStringLiteral("на диске нет места: исчерпана дисковая квота пользователя");
    case EROFS:
      return QStringLiteral("диск доступен только для чтения");
    case EISDIR:
      return QStringLiteral("это папка, а не файл");
    case ENOTDIR:
      return QStringLiteral("в пути к файлу вместо папки стоит файл");
    case ENAMETOOLONG:
      return QStringLiteral("слишком длинное имя файла");
    case ELOOP:
      return QStringLiteral("ссылки в пути к файлу указывают друг на друга по кругу");
    case EFBIG:
      return QStringLiteral("файл слишком велик");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
      return QStringLiteral("не хватает памяти");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("файл занят другой программой");
    // Codes without a phrase of their own still reach the user with the system's text and number;
    // EEXIST, after Write runs out of temporary names, is one of them.
    default:
      return QStringLiteral("ошибка системы «%1» (код %2)")
          .arg(QString::fromLocal8Bit(std::strerror(error)))
          .arg(error);
  }
}

QString DanglingLinkReason(const QString& path) {
  return QStringLiteral("ссылка указывает на несуществующий файл «%1»")
      .arg(QFileInfo(path).symLinkTarget());
}

// Closes a descriptor when it goes out of scope, unless it was closed.
class Descriptor {
 public:
  // Takes over the descriptor: from here on it is closed through this object, and Get gives -1
  // once Close has run.
  Descriptor(DiskIo& disk, int fd) : disk_(disk), fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      disk_.Close(fd_);
  }
  // A copy would close the same number twice, and by the second time it might belong to another
  // file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // The close's own result: some file systems report a failed write only here.
  int Close() {
    const int result = disk_.Close(fd_);
    // Cleared even when the close failed, because Linux has released the number by then and the
    // destructor must not close it again.
    fd_ = -1;
    return result;
  }

 private:
  DiskIo& disk_;
  int fd_;
};

// The file a write replaces: a link is followed to its file.
QString WriteTarget(const QString& path) {
  QString target = path;
  // Links are resolved first because a rename onto a link would replace the link itself. The limit
  // of 40 steps ends the walk when links form a circle.
  for (int depth = 0; depth < 40; ++depth) {
    const QFileInfo info(target);
    if (!info.isSymLink())
      break;
    target = info.symLinkTarget();
  }
  return target;
}

QByteArray RandomSuffix() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray suffix(8, '0');
  // The array has 37 bytes with its closing zero. Subtracting 1 gives the exclusive limit 36, so
  // the zero, which would cut the file name short, is not drawn.
  for (char& c : suffix)
    c = kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))];
  return suffix;
}

}  // namespace

QString SafeFile::ReadReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав на чтение");
    case EIO:
      return QStringLiteral("ошибка ввода-вывода: диск не смог прочитать данные");
    case ENOENT:
      return QStringLiteral("файл не найден");
    default:
      return CommonReason(error);
  }
}

// ENOENT differs from the reading case: Write creates its file, so what can be missing is the
// folder.
QString SafeFile::WriteReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав на запись в папку или файл");
    case EIO:
      return QStringLiteral("ошибка ввода-вывода: диск не смог записать данные");
    case ENOENT:
      return QStringLiteral("папка не существует");
    default:
      return CommonReason(error);
  }
}

std::optional<QByteArray> SafeFile::Read(const QString& path, DiskIo& disk) {
  const QByteArray name = QFile::encodeName(path);
  // Without blocking: a pipe or a device in the file's place must not hang
  // the program.
  const int fd = disk.Open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) {
    // Saved at once, since later calls may overwrite errno.
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR)
      throw FileReadError(path, ReadReason(error));
    // Opening a link to a missing file also gives ENOENT. lstat looks at the link itself and so
    // tells that case from an empty place.
    struct stat link {};
    if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
      throw FileReadError(path, DanglingLinkReason(path));
    return std::nullopt;
  }
  Descriptor file(disk, fd);
  // Asking the descriptor rather than the path describes the very file that was opened, even if
  // the name has since been given to another.
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    throw FileReadError(path, ReadReason(errno));
  // Opening a folder for reading succeeds, so it has to be recognised here.
  if (S_ISDIR(info.st_mode))
    throw FileReadError(path, ReadReason(EISDIR));
  if (!S_ISREG(info.st_mode))
    throw FileReadError(path, QStringLiteral("это не обычный файл"));
  if (info.st_size > kMaxSize)
    throw FileReadError(path, QStringLiteral("файл больше 1 ГБ"));

  // The spare byte lets the end be found without growing: 100 bytes get a buffer of 101, the first
  // read can fill 100 and the next returns 0. It also keeps the buffer of an empty file from
  // having size 0, which doubling could not enlarge.
  QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
  qsizetype size = 0;
  for (;;) {
    // The size from fstat is a snapshot, and a file that has grown since can fill the buffer. The
    // limit is tested again before the doubling.
    if (size == bytes.size()) {
      if (size > kMaxSize)
        throw FileReadError(path, QStringLiteral("файл больше 1 ГБ"));
      bytes.resize(size * 2);
    }
    const ssize_t got =
        disk.Read(fd, bytes.data() + size, static_cast<size_t>(bytes.size() - size));
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw FileReadError(path, ReadReason(errno));
    }
    if (got == 0)
      break;
    size += got;
  }
  bytes.truncate(size);
  return bytes;
}

void SafeFile::Write(const QString& path, const QByteArray& bytes, DiskIo& disk) {
  const QFileInfo target(WriteTarget(path));
  const QByteArray final_name = QFile::encodeName(target.absoluteFilePath());
  struct stat old {};
  const bool existed = ::stat(final_name.constData(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode))
    throw FileWriteError(path, WriteReason(EISDIR));
  // 07777 keeps the set-id and sticky bits along with the permissions. A new file asks for 0666,
  // which the process's mask then narrows.
  const mode_t mode = existed ? (old.st_mode & 07777) : 0666;

  // The temporary file stands in the target's own folder because rename does not work across file
  // systems.
  const QByteArray stem = QFile::encodeName(target.absoluteFilePath()) + ".vexa-";
  QByteArray temp;
  int fd = -1;
  // O_EXCL refuses a name already in use instead of opening that file. Only this refusal leads to
  // another random name; other errors end the write.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = stem + RandomSuffix();
    fd = disk.Open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST)
      throw FileWriteError(path, WriteReason(errno));
  }
  if (fd < 0)
    throw FileWriteError(path, WriteReason(EEXIST));
  Descriptor file(disk, fd);
  // Does not return. The error arrives by value, so closing and unlinking here cannot change the
  // reason that is reported.
  const auto fail = [&](int error) {
    if (file.Get() >= 0)
      file.Close();
    ::unlink(temp.constData());
    throw FileWriteError(path, WriteReason(error));
  };
  // The mask of new files must not narrow a file the user made.
  if (existed)
    ::fchmod(fd, mode);

  const char* data = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  while (left > 0) {
    const ssize_t written = disk.Write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      fail(errno);
    }
    // Without this a write that accepts nothing would repeat forever; it is reported as a full
    // disk.
    if (written == 0)
      fail(ENOSPC);
    // A write may take only part of the data: if 400 of 1000 bytes go out, the next round starts
    // at byte 400 with 600 left.
    data += written;
    left -= static_cast<size_t>(written);
  }
  // A file system that cannot sync (EINVAL) has nothing more to write.
  if (disk.Sync(fd) != 0 && errno != EINVAL)
    fail(errno);
  // The data is already synced here, so an interrupted close is not counted as a failure.
  if (file.Close() != 0 && errno != EINTR)
    fail(errno);
  if (::rename(temp.constData(), final_name.constData()) != 0)
    fail(errno);
  // The new name itself reaches the disk; the file is already in place, so a
  // failure here changes nothing for the user.
  const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}
