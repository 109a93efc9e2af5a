// The system sizes the static images of the live controls are laid out with, as the classic
// desktop theme has them (pixels).
#pragma once

enum : int {
    SM_CXBORDER = 1,
    SM_CYBORDER = 1,
    SM_CXEDGE = 2,
    SM_CXDLGFRAME = 3,
    SM_CYDLGFRAME = 3,
    SM_CXVSCROLL = 16,
    SM_CYVSCROLL = 16,
    SM_CXHSCROLL = 16,
    SM_CYHSCROLL = 16,
    SM_CYSMCAPTION = 16,
};
