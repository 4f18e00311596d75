#pragma once
// Whether an object that a worker thread was started for still exists. Objects that threads may
// outlive register themselves while they live (a CLiveObjectMark member does it); the test looks the
// address up instead of probing memory.
class CObject;

void RegisterLiveObject(const void* object);
void UnregisterLiveObject(const void* object);
// Non-zero when the pointer is not null and the object is registered.
int IsValidObject(const CObject* object);
int IsLiveObject(const void* object);

// Registers its owner for the owner's lifetime: construct it with `this`.
class CLiveObjectMark {
public:
    explicit CLiveObjectMark(const void* owner) : m_owner(owner) { RegisterLiveObject(owner); }
    ~CLiveObjectMark() { UnregisterLiveObject(m_owner); }
    CLiveObjectMark(const CLiveObjectMark&) = delete;
    CLiveObjectMark& operator=(const CLiveObjectMark&) = delete;

private:
    const void* m_owner;
};
