#include "platform/ModuleLoader.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutex>
#include <QPluginLoader>
#include <QSet>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <vector>

namespace platform {
namespace {

// Says once a process which file a module was loaded from.
void sayLoaded(const char *who, const QString &file) {
    static QMutex mutex;
    static QSet<QString> said;
    QMutexLocker lock(&mutex);
    if (!said.contains(file)) {
        said.insert(file);
        qCInfo(lcModules, "%s: loaded %s", who, qPrintable(file));
    }
}

QString dlError() {
    const char *error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
}

// The build id in a module's note (BRIMLOW_MODULE_BUILD_NOTE), read from the file as data:
// empty when the file is no 64-bit ELF file or carries no such note.
QByteArray noteBuildId(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Elf64_Ehdr header;
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 || header.e_shnum > 4096 ||
        header.e_shstrndx >= header.e_shnum)
        return {};
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    const qint64 tableSize = qint64(sections.size() * sizeof(Elf64_Shdr));
    if (!file.seek(qint64(header.e_shoff)) || file.read(reinterpret_cast<char *>(sections.data()), tableSize) != tableSize)
        return {};
    const Elf64_Shdr &names = sections[header.e_shstrndx];
    if (names.sh_size > (1u << 20) || !file.seek(qint64(names.sh_offset)))
        return {};
    const QByteArray nameTable = file.read(qint64(names.sh_size));  // its data ends in a NUL of Qt's
    for (const Elf64_Shdr &section : sections) {
        if (section.sh_name >= Elf64_Word(nameTable.size()) ||
            std::strcmp(nameTable.constData() + section.sh_name, ".note.brimlow.build") != 0)
            continue;
        if (section.sh_size < 12 || section.sh_size > 4096 || !file.seek(qint64(section.sh_offset)))
            return {};
        const QByteArray note = file.read(qint64(section.sh_size));
        if (note.size() < 12)
            return {};
        Elf64_Word nameSize = 0, idSize = 0, type = 0;
        std::memcpy(&nameSize, note.constData(), 4);
        std::memcpy(&idSize, note.constData() + 4, 4);
        std::memcpy(&type, note.constData() + 8, 4);
        const qsizetype idAt = 12 + qsizetype((nameSize + 3) / 4 * 4);
        if (type != 1 || nameSize != 8 || note.mid(12, 8) != QByteArray("Brimlow", 8) || idSize == 0 ||
            idAt + qsizetype(idSize) > note.size())
            return {};
        const QByteArray id = note.mid(idAt, qsizetype(idSize));
        return id.left(id.indexOf('\0') < 0 ? id.size() : id.indexOf('\0'));
    }
    return {};
}

}  // namespace

QObject *loadPluginInstance(const char *who, const QString &fileName, const char *builtPath, const char *iid) {
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/brimlow/") + fileName);
    if (builtPath && *builtPath)
        candidates << QString::fromUtf8(builtPath);
    bool found = false;
    for (const QString &candidate : std::as_const(candidates)) {
        const QFileInfo info(candidate);
        if (!info.isFile())
            continue;
        found = true;
        const QString path = info.canonicalFilePath();
        // Its interface, from the file's metadata, before any of its code runs.
        const QJsonObject metaData = QPluginLoader(path).metaData();
        if (metaData.isEmpty()) {
            qCWarning(lcModules, "%s: %s is not a module", who, qPrintable(path));
            continue;
        }
        if (metaData.value(QLatin1String("IID")).toString() != QLatin1String(iid)) {
            qCWarning(lcModules, "%s: %s does not provide %s", who, qPrintable(path), iid);
            continue;
        }
        // Its build, from the file too: another build's module is never opened, so none of its
        // code (its initialisers, its libraries') runs, and it is not mapped.
        const QByteArray id = noteBuildId(path);
        if (id != buildId()) {
            qCWarning(lcModules, "%s: %s is from another build (%s, this is %s); not used", who, qPrintable(path),
                      id.isEmpty() ? "no build id" : id.constData(), buildId());
            continue;
        }
        // Opened by this exact name: QPluginLoader would open "<name>.avx2" in its place where
        // such a file lies beside it and the processor has the feature. Never closed: the
        // instance it makes lives as long as the process.
        void *library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library) {
            qCWarning(lcModules, "%s: %s", who, qPrintable(dlError()));
            continue;
        }
        using InstanceFunction = QObject *(*)();
        const auto instanceOf = reinterpret_cast<InstanceFunction>(dlsym(library, "qt_plugin_instance"));
        QObject *instance = instanceOf ? instanceOf() : nullptr;
        if (!instance || !instance->qt_metacast(iid)) {
            qCWarning(lcModules, "%s: %s does not provide %s", who, qPrintable(path), iid);
            continue;
        }
        sayLoaded(who, path);
        return instance;
    }
    if (!found)
        qCWarning(lcModules, "%s: no %s in %s", who, qPrintable(fileName), qPrintable(candidates.join(QLatin1String(", "))));
    return nullptr;
}

}  // namespace platform
