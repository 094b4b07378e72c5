#include "guard.h"

#include "common/base/progress.h"
#include "common/error.h"

bool RunGuarded(Dialogs& dialogs, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const Cancelled&) {
        // The user's own choice: nothing to report.
    } catch (const std::exception& e) {
        dialogs.error(ErrorText(e));
    } catch (...) {
        dialogs.error(QStringLiteral("Unknown error"));
    }
    return false;
}
