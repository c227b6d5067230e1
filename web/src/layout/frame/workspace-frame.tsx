import { useEffect } from 'react';
import { Outlet, useLocation } from 'react-router';

import { PanelStack } from '@/layout/panels/panel-stack';
import { useSession } from '@/shared/auth/use-session';

import { DemoStrip } from './demo-strip';
import { PRODUCT_NAME, windowTitleFor } from './frame-rules';
import { followPrinting } from './print-rules';
import { SectionRail, type SectionIcons } from './section-rail';

import './frame.css';
import './print.css';

function useWindowTitle(pathname: string): void {
  useEffect(() => {
    document.title = windowTitleFor(pathname);
  }, [pathname]);
  // The sign-in screen that follows a sign-out names no section.
  useEffect(
    () => () => {
      document.title = PRODUCT_NAME;
    },
    [],
  );
}

/**
 * The frame of the protected area, the same for every section: the demo strip when the server is a demo stand,
 * the section rail, and the section area that holds the routed screen with the panel stack over it.
 *
 * Places kept for pieces built elsewhere: the hints layer wraps this whole frame, the palette button and the
 * notifications bell go into the rail (its `palette` and `bell`), and the live channel starts here once per
 * signed-in stay, so it outlives a move between sections.
 */
export function WorkspaceFrame({ sectionIcons }: { sectionIcons: SectionIcons }) {
  const { user, permissions, demoBanner } = useSession();
  const { pathname } = useLocation();
  useWindowTitle(pathname);
  useEffect(followPrinting, []);

  return (
    <div className="workspace">
      {demoBanner && <DemoStrip />}
      <div className="workspace__row">
        <SectionRail
          displayName={user?.display_name ?? null}
          permissions={permissions}
          icons={sectionIcons}
        />
        <main className="workspace__area">
          <div className="workspace__screen">
            <Outlet />
          </div>
          <PanelStack />
        </main>
      </div>
    </div>
  );
}
