// The spool engine's steps over a scripted printer, file system and user. The input gives the
// queued files (sizes 0 to past 2 GiB, sizes that can't be told, files held by another
// process, files a writer is still growing, files that can't be deleted, reads that fail or
// come short), the printer's answers (open, start, a write that fails or takes less and is
// learnt later, a start or an end that goes on for a while, a queue that is full for a while,
// an end that is refused), the options, missing texts, and between steps the user's actions:
// pause, continue, delete entry 0 (confirmed or not) or another entry, queue another file, exit.
//
// Properties: a file is deleted only after its whole job was taken (every byte written, the
// document ended and accepted, nothing aborted or stopped) and only as it was sent (a file that
// grew meanwhile stays); a sent file is remembered as kept only after its delete failed, as it
// was sent; the engine removes entry 0 only for the file it took, once; every document that was
// started is ended (aborted first when it failed) and its printer closed, every file closed; a
// job not taken whole is never accepted; a step that answers 1 did something, and with the user
// continuing a bounded number of steps brings the engine to rest.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "FuzzInput.h"
#include "SpoolEngine.h"
#include "resource.h"

namespace {

constexpr long long kChunk = kSpoolChunk;

SpoolHandle HandleOf(int n) { return reinterpret_cast<SpoolHandle>(static_cast<intptr_t>(n)); }
int NumberOf(SpoolHandle h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }

struct FakeFile {
    long long size = 0;
    bool sizeFails = false, missing = false;
    int heldOpens = 0;           // opens that find it held by another process
    int readFailsAt = -1;        // read call (of this open) that fails, -1 none
    int shortReadAt = -1;        // read call that gets fewer bytes
    bool deleteFails = false;
    bool deleted = false;
    bool grows = false;          // a writer still at it: every read makes it longer
    unsigned long long writeTime = 1;
};

// One started document and what happened to it.
struct Job {
    std::string path;
    long long size = 0, written = 0;
    bool broken = false;         // a write failed or took less, a read failed or came short
    bool startOk = false, startLearnt = false;   // the start succeeds; the engine learnt it
    bool started = false, aborted = false, endBegun = false, ended = false, accepted = false, closed = false;
    bool stopped = false;        // a step with bStop came while it was open
};

struct World {
    std::map<std::string, FakeFile> files;
    std::set<int> openFiles;     // file handles not closed
    std::map<int, std::string> fileOfHandle;
    std::map<int, int> readsOfHandle;
    std::vector<Job> jobs;
    int openPrinters = 0;        // printer handles not closed
    std::string failedDelete;    // the path whose delete failed last
    std::set<std::string> everFailedDeletes;
    int effects = 0;             // calls that change something: seams, queue, pause, log, messages

    // Printer script.
    int openFailsAt = -1, startFailsAt = -1, writeFailsAt = -1, shortWriteAt = -1;
    int endPolls = 0;            // EndDocDone answers 0 this many times (without waiting) per job
    int startPolls = 0;          // StartDone likewise
    int fullWrites = 0, fullLeft = 0;   // writes answered "full" before one is taken
    bool exiting = false;        // the engine is being destroyed
    bool endRefusedOnce = false; // the first ended document is not taken
    int opens = 0, starts = 0, writes = 0;
    int pollsLeft = 0;
};

World* g_world = nullptr;

Job* JobOf(SpoolHandle h) {
    const int n = NumberOf(h) - 1000;
    return n >= 0 && n < static_cast<int>(g_world->jobs.size()) ? &g_world->jobs[static_cast<size_t>(n)] : nullptr;
}

// A print system behind a sender in the background: the start, a full queue and the end each
// stay pending for scripted polls (a wait that is not 0 sees them over), and a failed or short
// write is taken and fails the job, which the engine learns at a later write or at the end.
class ScriptedPrinter : public CPrintSeam {
public:
    int BeginJob(const std::string&, const std::string&, SpoolHandle* phJob) override {
        World& w = *g_world;
        ++w.effects;
        Job job;
        job.startOk = w.opens++ != w.openFailsAt && w.starts++ != w.startFailsAt;
        w.jobs.push_back(job);
        ++w.openPrinters;
        w.pollsLeft = w.startPolls;
        w.fullLeft = w.fullWrites;
        *phJob = HandleOf(1000 + static_cast<int>(w.jobs.size()) - 1);
        return 1;
    }
    int StartDone(SpoolHandle h, uint32_t nWaitMs, int* pbStarted) override {
        Job* job = JobOf(h);
        FUZZ_CHECK(job && !job->closed && !job->startLearnt);
        if (Pending(nWaitMs)) return 0;
        ++g_world->effects;
        job->startLearnt = true;
        job->started = job->startOk;
        *pbStarted = job->started ? 1 : 0;
        return 1;
    }
    EPrintWrite Write(SpoolHandle h, const void*, uint32_t n) override {
        World& w = *g_world;
        Job* job = JobOf(h);
        FUZZ_CHECK(job && job->started && !job->endBegun && !job->closed && !job->aborted);
        FUZZ_CHECK(n > 0 && n <= kSpoolChunk);
        if (job->broken) {
            ++w.effects;
            return kWriteFailed;
        }
        if (w.fullLeft > 0) {
            --w.fullLeft;
            return kWriteFull;
        }
        ++w.effects;
        w.fullLeft = w.fullWrites;
        const int call = w.writes++;
        const long long taken = call == w.writeFailsAt ? 0 : call == w.shortWriteAt ? n - 1 : n;
        job->written += taken;
        if (taken != n) job->broken = true;
        return kWriteTaken;
    }
    void Abort(SpoolHandle h) override {
        ++g_world->effects;
        FUZZ_CHECK(JobOf(h) && JobOf(h)->started && !JobOf(h)->endBegun);
        JobOf(h)->aborted = true;
    }
    void BeginEndDoc(SpoolHandle h) override {
        ++g_world->effects;
        Job* job = JobOf(h);
        FUZZ_CHECK(job && job->started && !job->endBegun && !job->closed);
        job->endBegun = true;
        g_world->pollsLeft = g_world->endPolls;
    }
    int EndDocDone(SpoolHandle h, uint32_t nWaitMs, int* pbEnded) override {
        Job* job = JobOf(h);
        FUZZ_CHECK(job && job->endBegun && !job->closed);
        if (Pending(nWaitMs)) return 0;
        ++g_world->effects;
        End(*job);
        *pbEnded = job->accepted ? 1 : 0;
        return 1;
    }
    // A job closed while it starts or ends is finished by the sender: a document still open
    // then is aborted first. The engine closes a started job without an end only at exit.
    void Close(SpoolHandle h) override {
        ++g_world->effects;
        Job* job = JobOf(h);
        FUZZ_CHECK(job && !job->closed);
        FUZZ_CHECK(!job->startLearnt || !job->started || job->endBegun || g_world->exiting);
        if (!job->startLearnt) job->started = job->startOk;
        if (job->started && !job->endBegun) job->aborted = job->endBegun = true;
        if (job->endBegun) End(*job);
        job->closed = true;
        --g_world->openPrinters;
    }

private:
    static bool Pending(uint32_t nWaitMs) {
        if (nWaitMs != 0 || g_world->pollsLeft <= 0) return false;
        --g_world->pollsLeft;
        return true;
    }
    static void End(Job& job) {
        if (job.ended) return;
        job.ended = true;
        job.accepted = !job.aborted && !job.broken && !(g_world->endRefusedOnce && g_world->jobs.size() == 1);
    }
};

class ScriptedFiles : public CFileSeam {
public:
    EFileOpen Open(const std::string& path, SpoolHandle* phFile) override {
        World& w = *g_world;
        ++w.effects;
        auto it = w.files.find(path);
        if (it == w.files.end() || it->second.missing || it->second.deleted) return kFileOpenFailed;
        if (it->second.heldOpens > 0) {
            --it->second.heldOpens;
            return kFileHeld;
        }
        static int next = 1;
        const int n = next++;
        w.openFiles.insert(n);
        w.fileOfHandle[n] = path;
        w.readsOfHandle[n] = 0;
        *phFile = HandleOf(n);
        return kFileOpened;
    }
    int Size(SpoolHandle h, long long* pnSize) override {
        const FakeFile& f = FileOf(h);
        if (f.sizeFails) return 0;
        *pnSize = f.size;
        return 1;
    }
    int Read(SpoolHandle h, void* pData, uint32_t nBytes, uint32_t* pGot) override {
        ++g_world->effects;
        const FakeFile& f = FileOf(h);
        const int call = g_world->readsOfHandle[NumberOf(h)]++;
        static_cast<char*>(pData)[0] = 'P';
        static_cast<char*>(pData)[nBytes - 1] = 'E';  // the buffer holds a chunk
        if (call == f.readFailsAt) return 0;
        *pGot = call == f.shortReadAt ? nBytes / 2 : nBytes;
        if (f.grows) {
            FakeFile& growing = g_world->files[g_world->fileOfHandle[NumberOf(h)]];
            ++growing.size;
            ++growing.writeTime;
        }
        return 1;
    }
    int Stamp(SpoolHandle h, SFileStamp* pStamp) override {
        const FakeFile& f = FileOf(h);
        pStamp->nSize = f.size;
        pStamp->nWriteTime = f.writeTime;
        return 1;
    }
    int StampOf(const std::string& path, SFileStamp* pStamp) override {
        auto it = g_world->files.find(path);
        if (it == g_world->files.end() || it->second.missing || it->second.deleted) return 0;
        pStamp->nSize = it->second.size;
        pStamp->nWriteTime = it->second.writeTime;
        return 1;
    }
    void Close(SpoolHandle h) override {
        ++g_world->effects;
        FUZZ_CHECK(g_world->openFiles.erase(NumberOf(h)) == 1);
    }
    // Only a file whose job was taken whole, ended and accepted, and that is closed.
    int Delete(const std::string& path) override {
        World& w = *g_world;
        ++w.effects;
        const Job* last = nullptr;
        for (const Job& j : w.jobs)
            if (j.path == path) last = &j;
        FUZZ_CHECK(last != nullptr);
        FUZZ_CHECK(last->ended && last->accepted && !last->aborted && !last->broken && !last->stopped);
        FUZZ_CHECK(last->written == last->size && last->size == w.files[path].size);
        for (const auto& [handle, file] : w.fileOfHandle) FUZZ_CHECK(file != path || !w.openFiles.count(handle));
        FakeFile& f = w.files[path];
        if (f.deleteFails) {
            w.failedDelete = path;
            return 0;
        }
        f.deleted = true;
        return 1;
    }

private:
    static FakeFile& FileOf(SpoolHandle h) {
        World& w = *g_world;
        FUZZ_CHECK(w.openFiles.count(NumberOf(h)) == 1);
        return w.files[w.fileOfHandle[NumberOf(h)]];
    }
};

// The shared in-memory queue, with an id per entry and scripted refusals. A removal is the
// user's (a selected entry, inside DeleteSelected), the withdrawal of an entry being added, or
// the engine's of the entry it took, once.
class ScriptedQueue : public CMemoryQueueList {
public:
    std::vector<int> ids;        // beside entries
    int addFailsAt = -1, setDataFailsAt = -1, getTextFailsAt = -1, getDataFailsAt = -1;
    int adds = 0, sets = 0, texts = 0, datas = 0;
    int nextId = 1;
    int takenId = 0;             // the entry whose file the engine took last
    std::set<int> removedTaken;  // taken entries the engine removed
    bool userDeleting = false;   // inside DeleteSelected
    bool appending = false;      // inside AppendToQueue

    int Text(int i, std::string* pText) override {
        if (!Holds(i) || texts++ == getTextFailsAt) return 0;
        if (i == 0) takenId = ids[0];
        return CMemoryQueueList::Text(i, pText);
    }
    int Data(int i, size_t* pData) override {
        if (!Holds(i) || datas++ == getDataFailsAt) return 0;
        return CMemoryQueueList::Data(i, pData);
    }
    int Add(const std::string& name) override {
        ++g_world->effects;
        if (adds++ == addFailsAt) return -1;
        ids.push_back(nextId++);
        return CMemoryQueueList::Add(name);
    }
    int SetData(int i, size_t data) override {
        if (!Holds(i) || sets++ == setDataFailsAt) return 0;
        return CMemoryQueueList::SetData(i, data);
    }
    void Remove(int i) override {
        ++g_world->effects;
        FUZZ_CHECK(Holds(i));
        const bool users = userDeleting && entries[static_cast<size_t>(i)].bSelected;
        const bool withdrawn = appending && i + 1 == static_cast<int>(entries.size());
        if (!users && !withdrawn) {
            FUZZ_CHECK(i == 0 && ids[0] == takenId);
            FUZZ_CHECK(removedTaken.insert(ids[0]).second);
        }
        ids.erase(ids.begin() + i);
        CMemoryQueueList::Remove(i);
    }
    void Clear() override {
        ids.clear();
        CMemoryQueueList::Clear();
    }
};

// What the user would see and answer: the texts, a confirmation, the plotter list.
class ScriptedNotices : public CSpoolNotices {
public:
    bool confirm = true, plotterOffered = true;
    std::set<unsigned> missingTexts;

    int LoadText(unsigned nID, std::string* pText) override {
        if (missingTexts.count(nID)) {
            pText->clear();
            return 0;
        }
        *pText = nID == IDS_JOB_NAME ? "Penroute: " : "text " + std::to_string(nID);
        return 1;
    }
    void WriteLog(const std::string&) override { ++g_world->effects; }
    void ShowMessage(const std::string&) override { ++g_world->effects; }
    int Confirm(unsigned) override { return confirm; }
    void Beep() override {}
    void ShowFileName(const std::string&) override {}
    void ShowProgress(int) override {}
    void ShowPaused(int) override { ++g_world->effects; }
    void ShowQueueState(int) override {}
    int RecheckPlotter() override { return plotterOffered; }
};

// The program around the engine: its queue, notices and folder watch.
struct ScriptedHost {
    ScriptedQueue queue;
    ScriptedNotices notices;
    CFolderWatch watch;
};

long long SizeOf(uint8_t code, FuzzInput& in) {
    const long long sizes[] = {0, 1, kChunk - 1, kChunk, kChunk + 1, 2 * kChunk, 5 * kChunk + 3, 0x7FFFFFFFLL,
                               0x80000000LL, -1, 0x7FFFFFFELL, 1LL << 40, 100, 3 * kChunk, kChunk / 2, 7};
    if (code < 0xF0) return in.Take<uint8_t>() * 997LL;
    return sizes[code - 0xF0];
}

// Files of the queue; a file near 2 GiB only once per input (its job takes 75000 steps).
void AddFile(ScriptedHost& host, World& world, CSpoolEngine& engine, FuzzInput& in, bool& bigFileUsed) {
    const uint8_t how = in.Take<uint8_t>();
    FakeFile f;
    f.size = SizeOf(in.Take<uint8_t>(), in);
    if (f.size > 64 * kChunk && f.size <= kMaxSpoolFileSize) {
        if (bigFileUsed) f.size = 64 * kChunk;
        bigFileUsed = true;
    }
    f.sizeFails = (how & 0x07) == 1;
    f.missing = (how & 0x07) == 2;
    f.heldOpens = (how & 0x07) == 3 ? 1 + (how >> 6) : 0;
    f.deleteFails = (how & 0x08) != 0;
    f.grows = (how & 0x07) == 4;
    const uint8_t reads = in.Take<uint8_t>();
    f.readFailsAt = (reads & 0x80) ? reads & 0x0F : -1;
    f.shortReadAt = (reads & 0x40) ? reads >> 4 & 0x03 : -1;
    const std::string dir = (how & 0x10) ? "C:\\Plots\\" : (how & 0x20) ? "" : "C:\\Plots";
    const std::string name = "plot" + std::to_string(host.queue.nextId) + ".plt";
    const std::string path = dir.empty() || dir.back() == '\\' ? dir + name : dir + "\\" + name;
    world.files[path] = f;
    host.queue.appending = true;
    engine.AppendToQueue(dir, name);
    host.queue.appending = false;
}

// A stop reaches an open job whose end has not begun (a job already ending was sent whole).
void MarkStopped(World& world, bool stop) {
    if (stop && !world.jobs.empty() && !world.jobs.back().closed && !world.jobs.back().endBegun)
        world.jobs.back().stopped = true;
}

// A step, with what the properties need: a step that answers 1 changed something; the job it
// worked on knows its file and size.
int Step(CSpoolEngine& engine, ScriptedHost& host, World& world, int bStop) {
    const int before = world.effects;
    const size_t jobs = world.jobs.size();
    MarkStopped(world, bStop);
    const int result = engine.SpoolStep(bStop);
    if (world.jobs.size() > jobs) {  // a job was opened for the file the engine took
        Job& job = world.jobs.back();
        job.path = engine.m_strPath;
        job.size = engine.m_nSize;
    }
    FUZZ_CHECK(result == 0 || world.effects != before);
    // A sent file is remembered as kept only once its delete failed, and then as it was sent.
    if (!world.failedDelete.empty()) {
        const FakeFile& f = world.files[world.failedDelete];
        FUZZ_CHECK(host.watch.IsKept(world.failedDelete, SFileStamp{f.size, f.writeTime}));
        world.everFailedDeletes.insert(world.failedDelete);
        world.failedDelete.clear();
    }
    for (const auto& [path, f] : world.files)
        FUZZ_CHECK(!host.watch.IsKept(path, SFileStamp{f.size, f.writeTime}) || world.everFailedDeletes.count(path));
    return result;
}

void UserDeletes(CSpoolEngine& engine, ScriptedHost& host, World& world, size_t index) {
    if (index >= host.queue.entries.size()) return;
    host.queue.entries[index].bSelected = true;
    host.queue.userDeleting = true;
    const size_t jobs = world.jobs.size();
    MarkStopped(world, index == 0 && engine.m_bSpooling && host.notices.confirm);
    engine.DeleteSelected();
    FUZZ_CHECK(world.jobs.size() == jobs);  // deleting never starts a job
    host.queue.userDeleting = false;
    for (SQueueEntry& e : host.queue.entries) e.bSelected = false;
}

// After the script: the user keeps continuing (a few times) until the engine rests. Each
// queued file's job takes its chunks and a few steps more, once more after each continue (a
// failed job is sent again).
void Drain(CSpoolEngine& engine, ScriptedHost& host, World& world) {
    int continues = 8;
    long long bound = 0;
    for (const auto& [path, f] : world.files)
        bound += (f.size > 0 && f.size <= kMaxSpoolFileSize ? f.size / kChunk + 1 : 0) * (1 + world.fullWrites) + 16 +
                 2 * (world.endPolls + world.startPolls);
    bound = 64 + bound * (continues + 1);
    long long steps = 0;
    int last = 1;
    for (; steps < bound; ++steps) {
        if (engine.IsPaused()) {
            if (continues-- <= 0) break;
            engine.SetPaused(0);
        }
        last = Step(engine, host, world, 0);
        if (last == 0 && !engine.m_bSpooling) {
            if (host.queue.entries.empty()) break;
            bool held = false;  // a held file is tried again at the next idle pass
            for (const auto& [path, f] : world.files) held = held || f.heldOpens > 0;
            if (!held) break;
        }
    }
    FUZZ_CHECK(steps < bound);  // the engine came to rest
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2048) return 0;
    FuzzInput in(data, size);
    World world;
    g_world = &world;
    ScriptedHost host;
    ScriptedPrinter printer;
    ScriptedFiles files;

    const uint8_t options = in.Take<uint8_t>();
    SSpoolOptions spoolOptions;
    spoolOptions.m_bLog = options & 1, spoolOptions.m_bDeleteFiles = (options & 2) != 0;
    spoolOptions.m_bPauseBetween = (options & 4) != 0;
    host.notices.confirm = !(options & 8), host.notices.plotterOffered = !(options & 0x10);
    SPlotterChoice plotter{"wineps.drv", "Plotter", "CUPS:Plotter"};
    if (options & 0x40) plotter.strDevice = "";
    if (options & 0x80) plotter.strDevice = std::string(300, 'P');  // longer than the document field
    const uint8_t texts = in.Take<uint8_t>();
    const unsigned ids[] = {IDS_JOB_NAME, IDS_CANT_OPEN_FILE, IDS_SPOOL_ERROR, IDS_DELETE_ERROR,
                        IDS_OPEN_ERROR, IDS_SPOOLING_SUSPENDED, IDS_LOG_SPOOLING, IDS_DRIVER_DAMAGED};
    for (int i = 0; i < 8; ++i)
        if (texts >> i & 1) host.notices.missingTexts.insert(ids[i]);
    const uint8_t script = in.Take<uint8_t>();
    const auto callOrNone = [&](bool on) { return on ? static_cast<int>(in.Take<uint8_t>() % 8) : -1; };
    world.openFailsAt = callOrNone(script & 1);
    world.startFailsAt = callOrNone(script & 2);
    world.writeFailsAt = callOrNone(script & 4);
    world.shortWriteAt = callOrNone(script & 8);
    world.endPolls = (script >> 4) & 3;
    world.endRefusedOnce = script & 0x40;
    const uint8_t seam = in.Take<uint8_t>();
    world.startPolls = seam & 3;
    world.fullWrites = (seam >> 2) & 3;
    const uint8_t lists = in.Take<uint8_t>();
    host.queue.addFailsAt = (lists & 1) ? lists >> 4 : -1;
    host.queue.setDataFailsAt = (lists & 2) ? lists >> 5 : -1;
    host.queue.getTextFailsAt = (lists & 4) ? lists >> 6 : -1;
    host.queue.getDataFailsAt = (lists & 8) ? lists >> 6 : -1;

    bool bigFileUsed = false;
    {
        CSpoolEngine engine(&host.queue, &host.notices, &printer, &files, &host.watch);
        engine.SetOptions(spoolOptions);
        engine.SetPlotter(plotter);
        if (options & 0x20) engine.TellLogFailure();
        const int initial = in.Take<uint8_t>() % 5;
        for (int i = 0; i < initial; ++i) AddFile(host, world, engine, in, bigFileUsed);
        bool exited = false;
        for (int action = 0; action < 64 && in.Left() > 0 && !exited; ++action) {
            const uint8_t a = in.Take<uint8_t>();
            switch (a % 10) {
                case 0: engine.SetPaused(1); break;
                case 1: engine.SetPaused(0); break;
                case 2: UserDeletes(engine, host, world, 0); break;
                case 3: UserDeletes(engine, host, world, a >> 4); break;
                case 4: AddFile(host, world, engine, in, bigFileUsed); break;
                case 5: {  // exit: the open job ends, then the program goes
                    Step(engine, host, world, 1);
                    exited = true;
                    break;
                }
                default: {  // idle passes
                    for (int i = 0; i <= (a >> 4); ++i) Step(engine, host, world, 0);
                    break;
                }
            }
        }
        if (!exited) Drain(engine, host, world);
        world.exiting = true;
    }
    // The engine is gone: every document ended and closed, every file closed.
    FUZZ_CHECK(world.openPrinters == 0);
    FUZZ_CHECK(world.openFiles.empty());
    for (const Job& job : world.jobs) {
        FUZZ_CHECK(job.closed);
        if (!job.started) continue;  // opened, never started: closed at once
        FUZZ_CHECK(job.endBegun && job.ended);
        FUZZ_CHECK(!job.broken || !job.accepted);
    }
    g_world = nullptr;
    return 0;
}
