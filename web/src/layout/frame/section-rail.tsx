import { LogOut, type LucideIcon } from 'lucide-react';
import { useRef, useState, type ReactNode } from 'react';
import { Link, useLocation, useNavigate } from 'react-router';

import { getSession, logout } from '@/shared/auth/session';
import { defaultViewFor, visibleSections } from '@/shared/rbac/permissions';
import type { SectionSlug } from '@/shared/rbac/sections';
import { buildPath } from '@/shared/routing/paths';
import { ThemeSwitch } from '@/shared/theme/theme-switch';
import { IconButton } from '@/shared/ui/button';

import { isSectionActive, PRODUCT_NAME } from './frame-rules';
import { printHidden } from './print-rules';

/** One drawing per section. The app owns them and hands them down, since the frame never reaches into the app. */
export type SectionIcons = Readonly<Record<SectionSlug, LucideIcon>>;

interface SectionRailProps {
  /** The signed-in person's name; null while no user is loaded. */
  displayName: string | null;
  permissions: readonly string[];
  icons: SectionIcons;
  /** The palette button's place, under the sections. */
  palette?: ReactNode;
  /** The notifications bell's place, first in the bottom row. */
  bell?: ReactNode;
}

function SectionLinks({ permissions, icons }: { permissions: readonly string[]; icons: SectionIcons }) {
  const { pathname } = useLocation();
  return (
    <nav className="section-rail__nav" aria-label="Разделы">
      <ul className="section-rail__list">
        {visibleSections(permissions).map((section) => {
          const Icon = icons[section.slug];
          const active = isSectionActive(pathname, section.slug);
          return (
            <li key={section.slug}>
              <Link
                className="section-rail__link"
                to={buildPath({ section: section.slug, view: defaultViewFor(section, permissions) })}
                aria-current={active ? 'page' : undefined}
              >
                <Icon className="section-rail__icon" aria-hidden="true" size={20} />
                <span className="section-rail__title">{section.title}</span>
              </Link>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}

function useSignOut() {
  const navigate = useNavigate();
  // A state flag lags one render behind a double click; the ref does not, so one sign-out goes out.
  const running = useRef(false);
  const [leaving, setLeaving] = useState(false);

  async function signOut() {
    if (running.current) return;
    running.current = true;
    setLeaving(true);
    try {
      await logout();
    } catch {
      // The local sign-out completes without the server; there is nothing more to do about its failure here.
    } finally {
      // Whatever the server said, the person asked to leave: the sign-in screen, with no way Back into the
      // screen they left. The session was gone before the server was asked, so the next person may already
      // have signed in while the server kept us waiting; they stay where they are.
      running.current = false;
      setLeaving(false);
      if (getSession().status !== 'authenticated') void navigate('/login', { replace: true });
    }
  }

  return { leaving, signOut };
}

/** The section rail: brand, the person's sections, the palette, and the bottom row with the person. */
export function SectionRail({ displayName, permissions, icons, palette, bell }: SectionRailProps) {
  const { leaving, signOut } = useSignOut();
  return (
    <aside className="section-rail" {...printHidden}>
      <div className="section-rail__brand">
        <img className="section-rail__mark" src="/favicon.png" alt="" width={32} height={32} />
        <div className="section-rail__brand-text">
          <span className="section-rail__product">{PRODUCT_NAME}</span>
          <span className="section-rail__tagline">охранный персонал</span>
        </div>
      </div>
      <SectionLinks permissions={permissions} icons={icons} />
      {palette !== undefined && <div className="section-rail__palette">{palette}</div>}
      <div className="section-rail__bottom">
        {bell}
        <div className="section-rail__person">
          <span className="section-rail__name">{displayName ?? '—'}</span>
          {leaving && <span className="section-rail__leaving">Выходим…</span>}
        </div>
        <ThemeSwitch />
        <IconButton
          label="Выйти"
          onClick={() => {
            void signOut();
          }}
        >
          <LogOut aria-hidden="true" />
        </IconButton>
      </div>
    </aside>
  );
}
