/*
 * Lets several runs share the rendering of one tour. WriteTourPart renders a range of nodes into a
 * folder, with a manifest that holds the tour's text, the hashes of tour, model and render engine,
 * and a hash for each image. ReadTourParts merges such manifests and refuses parts of different
 * origin, nodes that occur twice and nodes that are absent. PartImages then hands out the images,
 * checked against their hashes, as the image source for WriteTourOutputs. The helpers that read a
 * manifest throw PartError, which ReadTourParts turns into false and an error text.
 */
#include "vr/VrTourParts.h"
#include <windows.h>
#include <bcrypt.h>
#include <cstdio>
#include <nlohmann/json.hpp>
#include "files/JsonFile.h"
#include "files/PendingFiles.h"
#include "files/WholeFile.h"
#include "vr/VrLinks.h"

namespace host {

namespace {

using nlohmann::json;

// Written into each manifest and demanded back by ReadSource, so a change to the manifest's layout
// needs a new number here to keep old parts from being misread.
constexpr int kPartFormat = 1;

// SHA-256 through the system's cryptography, as lower-case hexadecimal; empty when it fails.
std::string Sha256(const void* data, size_t size) {
    // Both start as null so that the cleanup below can tell what was opened when a step of the
    // chain fails.
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    UCHAR digest[32];
    // These calls return 0 on success, and the chain stops at the first that doesn't. The null
    // hash object leaves that memory to the system.
    bool done = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
                BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0 &&
                BCryptHashData(hash, static_cast<PUCHAR>(const_cast<void*>(data)), ULONG(size), 0) == 0 &&
                BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
    // The hash goes before the algorithm provider it was created from.
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!done) return std::string();
    std::string hex;
    for (UCHAR byte : digest) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

// For strings and byte vectors. The elements must be one byte each, since size() is passed on as
// the number of bytes.
template <class Bytes> std::string Sha256(const Bytes& bytes) { return Sha256(bytes.data(), bytes.size()); }

bool HashFile(const std::string& path, std::string& hash, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    hash = Sha256(bytes);
    // A real digest has 64 characters, even that of an empty file, so an empty string can only
    // mean failure.
    if (hash.empty()) error = "cannot compute the SHA-256 of " + path;
    return !hash.empty();
}

// `name` (UTF-8, as the tour names images) below `folder` (the code page's), for the code
// page's file functions.
std::string CodePagePathBelow(const std::string& folder, const std::string& name) {
    // UTF-16 never needs more units than UTF-8 needs bytes, so the name's length is room enough;
    // the resize then cuts it to the units really written.
    std::wstring wide(name.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, name.data(), int(name.size()), &wide[0], int(wide.size())));
    std::string narrow(wide.size() * 2 + 1, '\0');
    narrow.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), &narrow[0], int(narrow.size()),
                                      nullptr, nullptr));
    return PathBelow(folder, narrow);
}

// hashes[i] belongs to node first + i: with `first` 5 and three hashes the manifest lists nodes 5,
// 6 and 7.
std::string Manifest(const TourPartSource& source, const Tour& tour, const std::vector<std::string>& hashes,
                     int first) {
    json nodes = json::array();
    for (size_t i = 0; i < hashes.size(); ++i) {
        const int node = first + int(i);
        nodes.push_back({{"node", node}, {"image", ImageName(tour, node)}, {"sha256", hashes[i]}});
    }
    json links = json::array();  // as the run kept them: "in sight" links the model's faces part are gone
    for (const TourLink& link : tour.links) links.push_back({link.from, link.to});
    // The tour's text goes in whole, so parts can be put together without the tour file, and the
    // links go in because PrepareAssembly doesn't read the model that decided which of them stay.
    const json manifest = {{"vrtour_part", kPartFormat},      {"tour_sha256", source.tourHash},
                           {"scene_sha256", source.sceneHash}, {"render_engine_sha256", source.engineHash},
                           {"nodes", nodes},                   {"tour", source.tourText},
                           {"links", links}};
    // With `replace`, bytes that are not valid UTF-8 become the replacement character; by default
    // dump would throw on them.
    return manifest.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

// "nodes 2-4, 7 of the tour's " for the nodes of `missing` (numbers from 1, increasing).
std::string NodeList(const std::vector<int>& missing) {
    // For 2, 3, 4, 7 the inner loop first runs j from the 2 to the 4 and writes "2-4", then i
    // moves on to the 7, which stands alone. The list must not be empty, or the text would name no
    // node.
    std::string text;
    for (size_t i = 0; i < missing.size();) {
        size_t j = i;
        while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1) ++j;
        text += (text.empty() ? "" : ", ") + std::to_string(missing[i]) +
                (j > i ? "-" + std::to_string(missing[j]) : std::string());
        i = j + 1;
    }
    // Left open at the end, because ReadTourParts adds the node count: "nodes 2-4, 7 of the tour's
    // 8 are in no part".
    return (missing.size() > 1 ? "nodes " : "node ") + text + " of the tour's ";
}

// Thrown by the manifest readers and caught in ReadTourParts, which passes the text on unchanged;
// JSON errors are caught apart from it and get an introduction of their own.
struct PartError {
    std::string text;
};

[[noreturn]] void Bad(const std::string& text) { throw PartError{text}; }

// The source of one part's manifest; the tour read from its text when `parts` has none yet.
TourPartSource ReadSource(const json& manifest, const std::string& folder) {
    // The object test comes first because value() throws on anything else. A manifest without the
    // key counts as format 0 and is refused.
    if (!manifest.is_object() || manifest.value("vrtour_part", 0) != kPartFormat)
        Bad(folder + " holds no tour part of this modhost (" + kTourPartManifest + " is of another kind)");
    TourPartSource source;
    // at() and get() throw when a key is absent or of the wrong type; ReadTourParts reports that
    // as a damaged manifest.
    source.tourText = manifest.at("tour").get<std::string>();
    source.tourHash = manifest.at("tour_sha256").get<std::string>();
    source.sceneHash = manifest.at("scene_sha256").get<std::string>();
    source.engineHash = manifest.at("render_engine_sha256").get<std::string>();
    // Computed afresh from the embedded text, so the later comparison of hashes between parts also
    // vouches for the texts behind them.
    if (Sha256(source.tourText) != source.tourHash)
        Bad(folder + ": its manifest is damaged (the tour's SHA-256 differs)");
    return source;
}

// Keeps images of different origin out of one tour. The hashes are compared in the order tour,
// model, engine, and the first difference is the one reported.
void CheckSameSource(const TourPartSource& first, const TourPartSource& other, const std::string& firstFolder,
                     const std::string& folder) {
    if (other.tourHash != first.tourHash) Bad(folder + " is a part of another tour than " + firstFolder);
    if (other.sceneHash != first.sceneHash) Bad(folder + " was rendered from another model than " + firstFolder);
    if (other.engineHash != first.engineHash)
        Bad(folder + " was rendered by another render engine than " + firstFolder);
}

// Needs parts.tour and parts.images as ReadPart sets them up from the first folder. The range
// check has to precede the use of images[node - 1].
void ReadNodes(const json& manifest, const std::string& folder, TourParts& parts) {
    const int count = int(parts.tour.nodes.size());
    for (const json& entry : manifest.at("nodes")) {
        const int node = entry.at("node").get<int>();
        if (node < 1 || node > count)
            Bad(folder + " holds node " + std::to_string(node) + ", which its tour of " + std::to_string(count) +
                " nodes lacks");
        // PartImages later finds the file by ImageName and not by the manifest's entry, so the two
        // must agree.
        if (entry.at("image").get<std::string>() != ImageName(parts.tour, node))
            Bad(folder + ": node " + std::to_string(node) + "'s image is not named as the tour names it");
        TourParts::Image& image = parts.images[node - 1];
        // An empty folder marks a node that no part has claimed yet. Giving the same folder twice
        // ends here too, at its first node.
        if (!image.folder.empty())
            Bad("node " + std::to_string(node) + " is in two parts: " + image.folder + " and " + folder);
        image = {folder, entry.at("sha256").get<std::string>()};
    }
}

// The links the part's run kept (the tour's own links less those the model's faces part).
std::vector<TourLink> KeptLinks(const json& manifest, const std::string& folder, int nodes) {
    std::vector<TourLink> links;
    for (const json& pair : manifest.at("links")) {
        const TourLink link{pair.at(0).get<int>(), pair.at(1).get<int>()};
        // These numbers come straight from the manifest and not through ParseTour, so the range
        // and the ban on a node linked to itself are checked here.
        if (link.from < 1 || link.to < 1 || link.from > nodes || link.to > nodes || link.from == link.to)
            Bad(folder + ": its manifest is damaged (a link names a node its tour lacks)");
        links.push_back(link);
    }
    return links;
}

void ReadPart(const std::string& folder, TourParts& parts, std::string& firstFolder) {
    json manifest;
    std::string error;
    if (!ReadJsonFile(PathBelow(folder, kTourPartManifest), "tour part", manifest, error))
        Bad(folder + " is no tour part: " + error);
    const TourPartSource source = ReadSource(manifest, folder);
    // The first folder sets the tour that the others are measured against. Its text is parsed
    // once; a later part with the same hash has the same text, so comparing is enough.
    if (firstFolder.empty()) {
        firstFolder = folder;
        parts.source = source;
        if (!ParseTour(source.tourText, parts.tour, error)) Bad(folder + ": its tour: " + error);
        // Replaces the links parsed from the text, which may include some that the rendering run
        // dropped.
        parts.tour.links = KeptLinks(manifest, folder, int(parts.tour.nodes.size()));
        // One empty slot for each node, needed before ReadNodes fills them.
        parts.images.assign(parts.tour.nodes.size(), TourParts::Image());
    } else {
        CheckSameSource(parts.source, source, firstFolder, folder);
    }
    ReadNodes(manifest, folder, parts);
}

}  // namespace

bool ReadTourPartSource(const PreparedTour& run, const std::string& renderEngine, TourPartSource& source,
                        std::string& error) {
    // Read from the file again, because the manifest needs the text itself and `run` holds only
    // the parsed tour.
    if (!ReadWholeFile(run.tourPath, source.tourText, error)) return false;
    source.tourHash = Sha256(source.tourText);
    return HashFile(TourScenePath(run.tourPath, run.tour), source.sceneHash, error) &&
           HashFile(renderEngine, source.engineHash, error);
}

bool WriteTourPart(PreparedTour& run, const TourPartSource& source, const std::string& folder, int first, int last,
                   const TourOutputOptions& options, TourOutputs& written, std::string& error) {
    written = TourOutputs();
    PendingFiles pending;
    if (!pending.MakeFolders(folder)) {
        error = folder + " is no folder and cannot be made one";
        return false;
    }
    std::vector<std::string> hashes;
    // Both ends are included and count from 1: first 2 and last 4 render three images.
    for (int node = first; node <= last; ++node) {
        std::vector<uint8_t> image;
        const std::string name = ImageName(run.tour, node);
        if (!RenderNodeImage(run, node, options, image, error)) return false;
        if (!pending.Write(folder, name, image, error)) {
            error = "node " + std::to_string(node) + ": " + error;
            return false;
        }
        // Taken from the bytes in memory, the same that were queued, so PartImages notices if the
        // file on disk changes afterwards.
        hashes.push_back(Sha256(image));
        written.images.push_back(PathBelow(folder, name));
    }
    const std::string manifest = Manifest(source, run.tour, hashes, first);
    written.manifest = PathBelow(folder, kTourPartManifest);
    // Queued after the images and committed with them, so a failure before Commit puts neither
    // images nor manifest in place.
    return pending.Write(folder, kTourPartManifest, std::vector<uint8_t>(manifest.begin(), manifest.end()), error) &&
           pending.Commit(error);
}

bool ReadTourParts(const std::vector<std::string>& folders, TourParts& parts, std::string& error) {
    parts = TourParts();
    std::string firstFolder;
    try {
        for (const std::string& folder : folders) ReadPart(folder, parts, firstFolder);
    } catch (const PartError& e) {
        error = e.text;
        return false;
    } catch (const json::exception& e) {
        error = "a part's manifest is damaged: " + JsonErrorText(e);
        return false;
    }
    // Filled in rising order, which NodeList relies on to find runs of neighbouring numbers.
    std::vector<int> missing;
    for (size_t k = 0; k < parts.images.size(); ++k)
        if (parts.images[k].folder.empty()) missing.push_back(int(k) + 1);
    if (!missing.empty()) {
        error = NodeList(missing) + std::to_string(parts.images.size()) + (missing.size() > 1 ? " are" : " is") +
                " in no part";
        return false;
    }
    return true;
}

NodeImageSource PartImages(const TourParts& parts) {
    // Holds `parts` by reference, so the TourParts must outlive the returned function. `node` must
    // lie within the tour, as the index is not checked.
    return [&parts](int node, std::vector<uint8_t>& image, std::string& error) {
        const TourParts::Image& part = parts.images[node - 1];
        // The tour's name is UTF-8 while the folder is in the code page, so only the name is
        // converted before they are joined.
        const std::string path = CodePagePathBelow(part.folder, ImageName(parts.tour, node));
        if (!ReadWholeFile(path, image, error)) {
            error = "node " + std::to_string(node) + ": " + error;
            return false;
        }
        // Checked each time an image is fetched, so a file replaced after ReadTourParts is still
        // caught before it reaches the output folder.
        if (Sha256(image) != part.hash) {
            error = "node " + std::to_string(node) + ": " + path + " is not the image its part rendered (its SHA-256 "
                    "differs)";
            return false;
        }
        return true;
    };
}

}  // namespace host
