// The job's worker threads. They start when the bands begin and end (joined) before the job
// returns, so nothing of the engine runs once the entry has answered. They take only work
// that needs no host call and no memory of its own: the band's pieces of rows (filling the
// colours from the image, recording shadow bits, resolving into the image), which the host's
// thread shares with them, and the colour and depth passes' slices of the band (SlicedPass.h),
// which they scan while the host's thread sets up the next batch. Every piece writes rows no
// other piece touches, so the image is the same whichever thread works a piece.
//
// One thread (DEPTHPAINT_THREADS=1) starts no worker: Share then runs the pieces in order on
// the caller's thread, the plain path.
#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "ThreadCount.h"

class BandWorkers {
public:
    // Room for threads - 1 workers, started at the first Share that has work for them (fewer
    // when the system refuses one): a job too small to split starts none.
    explicit BandWorkers(int threads) : m_wanted(std::clamp(threads, 1, kMostThreads) - 1) {}
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    // The host's thread and the workers it may have.
    int Threads() const { return m_wanted + 1; }
    // The host's thread and the workers that ran (1 until a Share started them).
    int ThreadsStarted() const { return m_workers + 1; }
    // Starts the workers unless they run already; the host's thread and the workers that run.
    int StartWorkers() {
        if (!m_started) Start();
        return ThreadsStarted();
    }

    // With timing on, every thread's time on pieces and the rounds' own time, in ticks of
    // StatsClock (JobStats.h); read them once the last Share has returned.
    void TimeRounds(bool on) { m_timing = on; }
    double BusyTicks(int thread) const { return m_busyTicks[thread]; }  // 0 the host's thread
    double SharedTicks() const { return m_sharedTicks; }
    // Called by a piece that waited `ticks` for work: not counted as its thread's busy time.
    void NoteWait(double ticks);

    // piece(k) for k = 0..pieces-1 over all threads; returns when every piece is done.
    template <class Piece>
    void Share(int pieces, const Piece& piece) {
        Begin(pieces, piece);
        Finish();
    }
    // The same in two halves: Begin hands the pieces to the workers and returns at once (with
    // no worker it works them all first), so that the caller may do other work meanwhile;
    // Finish has the caller's thread take what is left and waits for the rest. `piece` must
    // outlive Finish, and every Begin is followed by its Finish before the next.
    template <class Piece>
    void Begin(int pieces, const Piece& piece) {
        auto call = [](const void* p, int k) { (*static_cast<const Piece*>(p))(k); };
        BeginCalls(pieces, call, &piece);
    }
    void Finish();
    // A lock and a condition for rounds whose pieces wait for work the caller hands them
    // while the round runs (SlicedPass.cpp): both sides take the lock and signal the change.
    std::mutex& QueueLock() { return m_queueLock; }
    std::condition_variable& QueueChanged() { return m_queueChanged; }

private:
    using PieceCall = void (*)(const void* context, int k);
    void Start();
    void BeginCalls(int pieces, PieceCall call, const void* context);
    void TakePieces(int thread);
    void Work(int thread);

    std::thread m_threads[kMostThreads];
    int m_wanted = 0, m_workers = 0;
    bool m_started = false;
    std::mutex m_lock;
    std::condition_variable m_wake, m_finished;
    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    unsigned m_round = 0;       // raised for every Share that wakes the workers
    int m_busy = 0;             // workers not yet done with the round
    bool m_stop = false;
    PieceCall m_call = nullptr;
    const void* m_context = nullptr;
    int m_pieces = 0;
    bool m_open = false;        // a round begun and not yet finished
    double m_roundStart = 0;
    std::atomic<int> m_next{0};
    bool m_timing = false;
    double m_busyTicks[kMostThreads] = {};  // each written by its own thread only
    double m_sharedTicks = 0;
};

// Pieces of `rows` rows of `rowSamples` sub-pixels each for `threads` threads: a few per
// thread, so that a slow one holds the others up little, and each of at least
// kLeastPieceSamples sub-pixels (waking a worker costs about as much as working those).
constexpr int kLeastPieceSamples = 1 << 16;
int PiecesOfRows(int rows, int64_t rowSamples, int threads);
// First row of piece k (rows split as evenly as whole rows allow).
inline int PieceStart(int rows, int pieces, int k) { return static_cast<int>(static_cast<long long>(rows) * k / pieces); }
