#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>
#include <functional>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Part of a test run in a forked child, so that a file-size limit or another user
// stays there.
struct ChildSetting {
    // Writes past this many bytes fail with EFBIG (SIGXFSZ ignored), as on a full disk.
    std::optional<rlim_t> fileSizeLimit;
    // Run as "nobody" when the test runs as root, whom no file mode stops.
    bool otherUser = false;
};

inline const passwd* nobodyUser() {
    return getpwnam("nobody");
}

// As root, gives `path` to the other user, so that the child owns it as the test's own
// user would; otherwise leaves it.
inline bool giveToChild(const QString& path) {
    const passwd* user = nobodyUser();
    return geteuid() != 0 ||
           (user && chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) == 0);
}

// What `body` returned, or the text of what it threw; a child that hangs for
// `seconds` or dies says so instead.
inline QString runInChild(const ChildSetting& setting, const std::function<QString()>& body,
                          int seconds = 30) {
    int channel[2];
    if (pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        QByteArray said;
        try {
            if (setting.fileSizeLimit) {
                rlimit limit;
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = *setting.fileSizeLimit;
                std::signal(SIGXFSZ, SIG_IGN);
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    throw std::runtime_error("no file-size limit");
            }
            if (setting.otherUser && geteuid() == 0) {
                const passwd* user = nobodyUser();
                if (!user || setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 ||
                    setuid(user->pw_uid) != 0)
                    throw std::runtime_error("cannot become another user");
            }
            said = body().toUtf8();
        } catch (const std::exception& e) {
            said = e.what();
        }
        for (qsizetype at = 0; at < said.size();) {
            const ssize_t n = write(channel[1], said.constData() + at, size_t(said.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        _exit(0); // no Qt or test clean-up in the copy
    }
    close(channel[1]);
    QByteArray said;
    pollfd wait{channel[0], POLLIN, 0};
    bool hung = false;
    for (;;) {
        if (poll(&wait, 1, seconds * 1000) <= 0) {
            hung = true;
            break;
        }
        char block[4096];
        const ssize_t n = read(channel[0], block, sizeof block);
        if (n <= 0)
            break;
        said.append(block, n);
    }
    close(channel[0]);
    if (hung)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (hung)
        return QStringLiteral("the child hung");
    if (!WIFEXITED(status))
        return QStringLiteral("the child died");
    return QString::fromUtf8(said);
}
