#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "quillaro/phone/PhoneTakeFinishing.h"
#include "quillaro/phone/PhoneTakeLedger.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// Turns a phone take's verified copy into the finished recording of its recordings folder: the
// phone's picture lined up with the computer's sound and combined (in the place of the take's
// preview recording when it has one, else under a new name), or, for a take without the
// computer's sound, the phone's own sound with its marked gaps silenced; tagged with its script,
// dated when the take ended, its originals filed or deleted, the outcome in the take book. The
// file work runs on the thread pool, the book changes on the main thread. One job a take: a
// second call for a take being finished waits for that job and ends as it does.
class PhoneTakeFinisher final : public PhoneTakeFinishing {
public:
    // `deletesOriginals` tells, at each finish, whether the originals go instead of being filed.
    PhoneTakeFinisher(std::shared_ptr<PhoneTakeLedger> ledger, std::function<bool()> deletesOriginals);
    ~PhoneTakeFinisher() override;

    QCoro::Task<> finishTake(PhoneTake take, std::filesystem::path file) override;
    bool isFinishing(const Uuid& take) const { return finishing_.contains(take); }

    // A new take file in the folder, named by the take's script title and its date and time, made
    // unique against every entry's name without its extension (" 2", " 3", ... in any case), and
    // reserved: created empty and exclusively, so no other caller gets it. Throws FileError when
    // it cannot be created; the caller removes it when its work fails.
    static std::filesystem::path uniqueTakeURL(const PhoneTake& take, const std::filesystem::path& recordings);

private:
    struct Job;
    struct JobEnd;

    std::shared_ptr<PhoneTakeLedger> ledger_;
    std::function<bool()> deletesOriginals_;
    std::map<Uuid, std::shared_ptr<Job>> finishing_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillaro
