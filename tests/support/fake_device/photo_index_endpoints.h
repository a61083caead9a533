#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class FakeDevice;
class PhotoIndexBook;

// The phones' photo backups: GET "/dcim/getAlbumSlimAll?ftype&model&size" in the compact form
// (parallel lists; paths and times front-coded against the item before), newest first, and GET
// "/user/getTerminalList?type=mobile" ({total, list} of {file_name}). The index is read from the
// pictures and videos below the served "/Photos" folder (one subfolder per phone; times from the
// files; a picture and a video of the same base name are one live photo), or, with a synthetic
// count, made up: that many entries over count / 40 days under "/Phone album/<phone>/", whose
// thumbnails are drawn. `ftype` ("ALL", "PIC", "VIDEO"), `model` ("ALL" or a phone) and `size`
// are honoured.
class PhotoIndexEndpoints {
public:
    static inline const QString photoFolder = QStringLiteral("/Photos");
    static inline const QString syntheticFolder = QStringLiteral("/Phone album");

    // `synthetic` above 0: the made-up index of that many entries.
    explicit PhotoIndexEndpoints(FakeDevice& device, std::int64_t synthetic = 0);
    ~PhotoIndexEndpoints();
    PhotoIndexEndpoints(const PhotoIndexEndpoints&) = delete;
    PhotoIndexEndpoints& operator=(const PhotoIndexEndpoints&) = delete;

private:
    std::shared_ptr<PhotoIndexBook> book_;
};
