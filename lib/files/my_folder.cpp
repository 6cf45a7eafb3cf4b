/*
 * Provides the single MyFolder, built on the first myFolder() call.
 */
#include "lib/files/my_folder.h"

namespace qm {

MyFolder& myFolder() {
    static MyFolder instance;
    return instance;
}

}  // namespace qm
