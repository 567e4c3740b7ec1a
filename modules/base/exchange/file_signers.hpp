// Who may have signed the exchange files a site reads. Every file travels
// with the signature of the site that sent it (services/file_signature), and
// a reader checks it before anything of the file is opened: against the keys
// head office registered for the stores (sys_upsign: at head office, and at
// every store, which takes head office's rows with each snapshot), or, for
// the snapshot, head office's own key (hq.pub in the store's program
// folder). The site's own key stands for the files it marked imported and
// wrote back itself.
//
// The keys are made and registered when a site is set up (site_keys.hpp): a
// key is never taken from a file that comes.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "services/file_signature.hpp"

namespace rt::db {
class transaction;
}

namespace base {

class file_signers {
  public:
    explicit file_signers(services::signed_kind kind) : kind_(kind) {}

    services::signed_kind kind() const { return kind_; }
    // The key (Base64) of a store.
    void add(const std::string& key, const std::string& store);
    // The site's own key (upload.key of `folder`), when it has one.
    void add_own(const std::string& folder);

    struct signer {
        std::string store;  // the store whose key it is; "" for the site's own
        bool own = false;
    };
    std::optional<signer> find(const std::string& key) const;

    // Why no file can be taken (the keys could not be read); "" otherwise.
    std::string unusable;
    // What a file signed by none of the keys is told, after the signature's
    // check: by the file (as picked). By default, that its sender is not known.
    std::function<std::string(const std::string& file)> unknown;

  private:
    services::signed_kind kind_;
    std::map<std::string, std::string> stores_;  // key -> store
    std::string own_;
};

// The stores' keys head office registered (sys_upsign of t's database,
// read and the unit of work ended) and the site's own key of `folder`.
file_signers registered_signers(rt::db::transaction& t, services::signed_kind kind,
                                const std::string& folder);
// Head office's key, hq.pub of the store's program folder `folder`.
file_signers head_office_signer(const std::string& folder);

}  // namespace base
